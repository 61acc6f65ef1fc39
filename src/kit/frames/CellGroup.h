#pragma once

#include "kit/frames/RoundedFrame.h"

// Cells over a border-coloured background, clipped to a rounded rectangle
// (of the given radius) with a hairline edge: cells laid out with 1 px gaps show
// hairline separators between them. The kit's rounded frame, clipped.
class CellGroup : public RoundedFrame {
    Q_OBJECT
public:
    explicit CellGroup(qreal radius = 8, QWidget* parent = nullptr);

    // Takes the content and fills the group with it.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* m_content = nullptr;
    QWidget* m_edge;
};
