/*
 * Adds the look and press handling of selectable rows to ScrollRows. Subclasses supply the rows'
 * number, heights, names and content; this class adds the spacing, describes each row as a part
 * and paints its background. Mouse events only update the hovered and pressed rows for painting,
 * while activation arrives through pressed().
 */
#include "user/create/CMRowList.h"

#include "kit/Theme.h"
#include "user/create/CMRowButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

CMRowList::CMRowList(double radius, int spacing, QWidget* parent)
    : ScrollRows(parent), m_radius(radius), m_spacing(spacing)
{
}

void CMRowList::setRowsEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    viewport()->update();
    partsChanged();
}

// Every row but the last includes the spacing below it: three bodies of 40 with spacing 6 give 46,
// 46 and 40.
int CMRowList::rowHeight(int row) const
{
    return bodyHeight(row, viewport()->width()) + (row + 1 < count() ? m_spacing : 0);
}

QRect CMRowList::bodyRect(int row) const
{
    QRect r = rowRect(row);
    if (row + 1 < rows())
        r.setHeight(r.height() - m_spacing);
    return r;
}

QList<ScrollRows::Part> CMRowList::partsOf(int row, int width) const
{
    Part part;
    const int h = bodyHeight(row, width);
    part.rect = QRect(0, 0, width, h);
    part.name = rowName(row);
    part.description = rowDescription(row);
    part.pressable = true;
    part.enabled = m_enabled;
    if (m_radio) {
        part.role = QAccessible::RadioButton;
        part.checkable = true;
        part.checked = rowSelected(row);
    } else {
        part.role = QAccessible::Button;
    }
    // The row goes first so that it is part 0; extra parts count from 1.
    QList<Part> out{part};
    out << extraParts(row, part.rect);
    return out;
}

void CMRowList::paintRow(QPainter& p, int row, const QRect& rect)
{
    QRect body = rect;
    if (row + 1 < count())
        body.setHeight(rect.height() - m_spacing);
    const CMRowButton::Look l = CMRowButton::look(rowSelected(row), row == m_hover, row == m_down, m_enabled);
    // The opacity stays set for paintBody(), so the content fades with the background.
    p.setOpacity(l.opacity);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor fill = l.fill > 0 ? Theme::alpha(Theme::white(), l.fill) : QColor();
    const QColor border = l.border > 0 ? Theme::alpha(Theme::white(), l.border) : QColor();
    if (fill.isValid() || border.isValid())
        Theme::drawRounded(p, QRectF(body), m_radius, fill, border);
    paintBody(p, row, body);
}

// A press on any part activates the whole row. Disabled rows and out-of-range indices are ignored
// here, so activate() gets a valid row.
void CMRowList::pressed(int row, int part)
{
    Q_UNUSED(part);
    if (m_enabled && row >= 0 && row < count())
        activate(row);
}

void CMRowList::setHover(int row)
{
    if (row == m_hover)
        return;
    // Both the row left and the row entered need repainting.
    updateRow(m_hover);
    m_hover = row;
    updateRow(m_hover);
}

void CMRowList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_down = rowAt(event->position().toPoint().y());
        updateRow(m_down);
    }
    ScrollRows::mousePressEvent(event);
}

void CMRowList::mouseReleaseEvent(QMouseEvent* event)
{
    const int down = m_down;
    m_down = -1;
    updateRow(down);
    // A press may open another page, which takes this list away.
    ScrollRows::mouseReleaseEvent(event);
}

void CMRowList::mouseMoveEvent(QMouseEvent* event)
{
    setHover(rowAt(event->position().toPoint().y()));
    ScrollRows::mouseMoveEvent(event);
}

bool CMRowList::viewportEvent(QEvent* event)
{
    // No mouse move follows once the pointer is outside, so the hover is cleared here.
    if (event->type() == QEvent::Leave)
        setHover(-1);
    return ScrollRows::viewportEvent(event);
}
