#pragma once

#include "kit/frames/RoundedFrame.h"

class QBoxLayout;

// Cells set 1 px apart over the border colour, so the gaps read as
// hairlines, the whole clipped to a rounded rectangle of radius 10 with a
// 1 px border (the kit's rounded frame, clipped). Cells are added to layout()
// and paint their own backgrounds.
class BillingFrame : public RoundedFrame {
    Q_OBJECT
public:
    explicit BillingFrame(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    QBoxLayout* cells() const { return m_cells; }
    // Adds a cell on the surface colour, stretched to its share.
    void addCell(QWidget* cell, int stretch = 1);

private:
    QBoxLayout* m_cells;
};
