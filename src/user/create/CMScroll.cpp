/*
 * Keeps a scroll area's fixed height equal to its content's height within two limits. The height
 * is measured again when the content asks for a new layout or is shown, when the area is resized,
 * and when an owner calls remeasure().
 */
#include "user/create/CMScroll.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

CMScroll::CMScroll(int maxHeight, int minHeight, QWidget* content, QWidget* parent)
    : QScrollArea(parent), m_max(maxHeight), m_min(minHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turned it on
    content->installEventFilter(this);
    setFixedHeight(m_min);
    remeasure();
}

// With limits 0 and 300, content of 120 gives 120 and content of 420 gives 300. The minimum wins
// if the limits cross.
int CMScroll::heightFor(int content, int maxHeight, int minHeight)
{
    return std::max(minHeight, std::min(maxHeight, content));
}

void CMScroll::remeasure()
{
    QWidget* c = widget();
    if (!c)
        return;
    const int w = std::max(1, viewport()->width());
    const int content = c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height();
    const int h = heightFor(content, m_max, m_min);
    // setFixedHeight() can lead back here through resizeEvent(); an unchanged height ends that
    // loop.
    if (h != height())
        setFixedHeight(h);
}

bool CMScroll::eventFilter(QObject* o, QEvent* e)
{
    if (o == widget() && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show))
        remeasure();
    return QScrollArea::eventFilter(o, e);
}

void CMScroll::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    remeasure();
}
