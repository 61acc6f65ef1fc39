#include "kit/frames/ClearView.h"

#include <QAbstractScrollArea>

void ClearView::apply(QAbstractScrollArea* view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; border: none; }"));
}
