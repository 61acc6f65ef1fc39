#pragma once

#include <QColor>
#include <QLabel>

// A capsule status tag: the text in its tone on a faint tint of the same
// tone. It keeps its natural size (never stretches or wraps) and shows the
// text unchanged.
class Pill : public QLabel {
    Q_OBJECT
public:
    explicit Pill(const QString& text = {}, const QColor& tone = QColor(), QWidget* parent = nullptr);

    // A pill for a status word, coloured by tone(status).
    static Pill* forStatus(const QString& status, QWidget* parent = nullptr);

    // The colour of a status word: ok, warn, bad or muted. Case is ignored;
    // the word must match exactly (no prefixes, no surrounding spaces).
    static QColor tone(const QString& status);

    void setTone(const QColor& tone);
    QColor toneColor() const { return m_tone; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_tone;
};
