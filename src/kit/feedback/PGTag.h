#pragma once

#include <QColor>
#include <QWidget>

// A small status tag: the text in upper case, semibold 9 px, in `tone` on
// the tone at 15 %; always at its natural size.
class PGTag : public QWidget {
    Q_OBJECT
public:
    PGTag(const QString& text, const QColor& tone, QWidget* parent = nullptr);

    QString shownText() const { return m_text; }
    QColor tone() const { return m_tone; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_text;
    QColor m_tone;
};
