#pragma once

#include <QAbstractButton>
#include <QColor>

// A compact tinted button: medium 10.5 px label in `tone`, 22 px high.
// With the text colour as tone it takes the raised fill and the standard
// border; any other tone its own tint (12 %) and edge (25 %). Pressing dims
// the fill to 60 %. An optional symbol sits before the label.
class PGMiniButton : public QAbstractButton {
    Q_OBJECT
public:
    PGMiniButton(const QString& text, const QColor& tone, const QString& symbol = {}, QWidget* parent = nullptr);

    QColor tone() const { return m_tone; }
    // The fill and border for a tone (pressed or not).
    static QColor fillFor(const QColor& tone, bool pressed);
    static QColor borderFor(const QColor& tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_tone;
    QString m_symbol;
};
