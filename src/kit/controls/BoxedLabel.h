#pragma once

#include <QColor>
#include "kit/controls/Label.h"
#include <QMargins>

class QFont;

// A label in a rounded box: the box (a fill and a 1 px hairline inside its
// shape, Theme::drawRounded) is painted behind what the label lays out, so
// the label keeps everything a Label does (wrapping, selection, stretching,
// a pixmap). The text is always plain. The padding runs from the box's edge
// to the text, the hairline included. A box with a hairline or padding is a
// frame to Label: text aligned to a side is set in by half an "x" more and
// the label measured a whole "x" wider (the font given when the box is set
// decides it).
//
// Tag is the small tinted tag that lists paint too; this is the box for
// values, notes and badges that a layout sizes.
class BoxedLabel : public Label {
    Q_OBJECT
public:
    struct Box {
        QColor fill;     // invalid or transparent: none
        QColor stroke;   // invalid or transparent: none
        qreal radius = 6; // negative: round ends (half the height)
        QMargins padding;
    };
    // `fill` (none when invalid) inside the border colour's hairline with
    // `radius` px corners, the text `padX` px in from the sides and `padY`
    // px from the top and bottom: a value shown as a read-only field, a note
    // in a box, an outlined tag.
    static Box field(const QColor& fill, int padX, int padY, qreal radius = 6);
    // `fill` with no edge (a badge, a chip), `padX` and `padY` px around
    // the text.
    static Box filled(const QColor& fill, qreal radius, int padX, int padY);

    BoxedLabel(const QString& text, const QFont& font, const QColor& color, const Box& box, QWidget* parent = nullptr);

    const Box& box() const { return m_box; }
    void setBox(const Box& box);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int extraWidth() const;

    Box m_box;
    int m_extraWidth = 0;
};
