/*
 * Keeps widgets only for the rows in view. Setting the rows, resizing and scrolling all end in
 * layOut(), which derives the visible range from the scroll bar, deletes the widgets outside it,
 * and builds and places those inside. The map from row number to widget is the shared state, and
 * the viewport owns the widgets in it.
 */
#include "user/billing/BillingLazyRows.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

BillingLazyRows::BillingLazyRows(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void BillingLazyRows::setRows(int count, int rowHeight, Make make)
{
    // The old rows are deleted at once, not later, so a row must not cause this call from its own
    // signal handler.
    for (QWidget* w : std::as_const(m_built))
        delete w;
    m_built.clear();
    m_count = std::max(0, count);
    // layOut() divides by the row height, so it must be at least 1.
    m_rowHeight = std::max(1, rowHeight);
    m_make = std::move(make);
    setFixedHeight(visibleHeight());
    updateGeometry();
    // An unchanged height brings no resize event, so the new rows are laid out explicitly.
    layOut();
}

void BillingLazyRows::setMaxVisibleHeight(int px)
{
    m_max = std::max(1, px);
    setFixedHeight(visibleHeight());
    layOut();
}

int BillingLazyRows::visibleHeight() const
{
    // The product is taken in 64 bits because a large count times the height can exceed an int;
    // the cap then brings it back in range.
    const qint64 all = qint64(m_count) * m_rowHeight;
    return int(std::min<qint64>(all, m_max));
}

QSize BillingLazyRows::sizeHint() const { return {200, visibleHeight()}; }

QSize BillingLazyRows::minimumSizeHint() const { return {50, visibleHeight()}; }

void BillingLazyRows::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

// The deltas are ignored: rows are placed afresh from the bar's value, not moved.
void BillingLazyRows::scrollContentsBy(int, int) { layOut(); }

void BillingLazyRows::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    case Qt::Key_PageUp: bar->setValue(bar->value() - bar->pageStep()); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + bar->pageStep()); break;
    case Qt::Key_Up: bar->setValue(bar->value() - bar->singleStep()); break;
    case Qt::Key_Down: bar->setValue(bar->value() + bar->singleStep()); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void BillingLazyRows::layOut()
{
    // Before its first layout the viewport has no height yet: the rows that
    // will show are built already.
    const int viewH = viewport()->height() > 0 ? viewport()->height() : visibleHeight();
    const qint64 total = qint64(m_count) * m_rowHeight;
    QScrollBar* bar = verticalScrollBar();
    // The range is set before the value is read, since a shorter list can pull the value back.
    bar->setRange(0, int(std::max<qint64>(0, total - viewH)));
    bar->setPageStep(std::max(1, viewH));
    bar->setSingleStep(std::max(1, m_rowHeight / 3));
    const int top = bar->value();
    int first = 0;
    // With last below first, an empty list drops every widget and builds none.
    int last = -1;
    if (m_count > 0 && viewH > 0) {
        first = std::clamp(top / m_rowHeight, 0, m_count - 1);
        // The last visible pixel decides, hence the -1: with 40 px rows, a 400 px view and top 0,
        // 399 / 40 gives row 9, not the unseen row 10.
        last = std::clamp((top + viewH - 1) / m_rowHeight, 0, m_count - 1);
    }
    // Drop the rows scrolled away, build those come into view.
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (it.key() < first || it.key() > last) {
            delete it.value();
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        // Indexing inserts a null entry for a row not built yet, and the reference stores the new
        // widget in it.
        QWidget*& w = m_built[row];
        if (!w) {
            w = m_make ? m_make(row) : new QWidget;
            w->setParent(viewport());
            // A child added to a parent that is already visible stays hidden until it is shown.
            w->show();
        }
        w->setGeometry(0, row * m_rowHeight - top, viewport()->width(), m_rowHeight);
    }
}
