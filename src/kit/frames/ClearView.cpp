/*
 * Strips a scroll area of its frame and its viewport's background, then applies a transparent
 * ViewFrame look without rounded corners.
 */
#include "kit/frames/ClearView.h"

#include "kit/frames/ViewFrame.h"

#include <QAbstractScrollArea>

void ClearView::apply(QAbstractScrollArea* view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    ViewFrame::Look clear;
    clear.fill = Qt::transparent;
    clear.radius = 0;
    ViewFrame::apply(view, clear);
}
