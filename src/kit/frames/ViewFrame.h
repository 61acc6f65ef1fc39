#pragma once

#include <QColor>

class QAbstractScrollArea;

// The one frame of a text editor or a list box: its fill inside a 1 px
// hairline with rounded corners, padding inside the hairline, and for a list
// its rows: a fixed height, the text set in from the start and a hairline
// under each. An invalid colour leaves that part as it is (the fill the
// palette's base, the text the palette's). Qt's scroll areas and their items
// take a rounded edge only from the style sheet engine: the sheet lives here
// alone. ClearView is the look without fill or frame.
namespace ViewFrame {
struct Look {
    QColor fill;
    QColor stroke;
    QColor text;
    int radius = 6;
    int padding = 0;
    // A list's rows (0: as the view makes them).
    int rowHeight = 0;
    int rowPadX = 0;
    QColor rowLine;
};
// The hairline in the border colour with 6 px corners around `fill` (the
// palette's base when invalid), `padding` px inside it.
Look framed(const QColor& fill = QColor(), int padding = 0);
void apply(QAbstractScrollArea* view, const Look& look);
} // namespace ViewFrame
