#pragma once

#include "kit/controls/HeldButton.h"

#include <QColor>

class QPainter;

// A compact tinted button: medium 10.5 px label in `tone`, 22 px high.
// With the text colour as tone it takes the raised fill and the standard
// border; any other tone its own tint (12 %) and edge (25 %). Pressing dims
// the fill to 60 %. An optional symbol sits before the label.
class PGMiniButton : public HeldButton {
    Q_OBJECT
public:
    PGMiniButton(const QString& text, const QColor& tone, const QString& symbol = {}, QWidget* parent = nullptr);

    QColor tone() const { return m_tone; }
    // The fill and border for a tone (pressed or not).
    static QColor fillFor(const QColor& tone, bool pressed);
    static QColor borderFor(const QColor& tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The size of a mini button of `text` and `symbol`, and its drawing into
    // `rect`, as the widget draws itself: for lists that paint their rows.
    static QSize sizeFor(const QString& text, const QString& symbol);
    static void paint(QPainter& p, const QRectF& rect, const QString& text, const QColor& tone, const QString& symbol,
                      bool enabled = true, bool down = false, bool focused = false, qreal dpr = 1.0);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_tone;
    QString m_symbol;
};
