/*
 * Lays rows of varying height end to end in one widget and turns pixels, keys and accessibility
 * indexes into a row and a part. reset() builds two running-sum tables, row tops and first item
 * indexes, which geometry, hit tests and item lookups read, so it must run after the subclass's
 * rows change. Parts are not stored: parts() asks the subclass again and shifts the answer into
 * widget coordinates. Mouse releases, keys and accessibility actions end in press(), which checks
 * the part before calling the subclass's pressed().
 */
#include "kit/PaintedRows.h"

#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/controls/PGButtonBody.h"
#include "kit/feedback/Spinner.h"

#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

PaintedRows::PaintedRows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not follow a plain hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Exposed before a subclass names it: naming makes Qt build and keep a
    // plain interface for the widget, which would hide the painted rows.
    PaintedItems::expose(this, this, QAccessible::List);
}

void PaintedRows::reset()
{
    // rows() still gives the old count until the tables are resized, so the new count comes from
    // the subclass. Heights 30, 50 and 20 give tops 0, 30, 80, 100; part counts 2, 1 and 3 give
    // starts 0, 2, 3, 6. The extra last entry is the total, and it keeps at(row + 1) valid for the
    // last row.
    const int n = rowCount();
    m_tops.resize(n + 1);
    m_partStarts.resize(n + 1);
    m_tops[0] = 0;
    m_partStarts[0] = 0;
    for (int i = 0; i < n; ++i) {
        m_tops[i + 1] = m_tops.at(i) + rowHeight(i);
        m_partStarts[i + 1] = m_partStarts.at(i) + partCount(i);
    }
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs low <= high.
    m_row = std::clamp(m_row, 0, std::max(0, n - 1));
    if (n == 0) {
        m_part = -1;
    } else {
        // The keyboard stays on its button while it is one.
        const QList<Part> all = parts(m_row);
        if (m_part < 0 || m_part >= all.size() || !all.at(m_part).pressable)
            m_part = firstPressable(m_row);
    }
    // A press begun before the reset is forgotten, because its row and part numbers may now mean
    // another button.
    m_downRow = m_downPart = -1;
    setFixedHeight(m_tops.last());
    updateGeometry();
    // Told only once the tables and the current part are settled, as paintedCount() and
    // paintedItem() read them.
    PaintedItems::itemsChanged(this);
    update();
}

void PaintedRows::updateRow(int row)
{
    // The range check lets moveTo() and the focus handlers pass m_row even when the list is empty
    // and m_row is 0.
    if (row >= 0 && row < rows())
        update(rowRect(row));
}

QRect PaintedRows::rowRect(int row) const
{
    if (row < 0 || row >= rows())
        return {};
    return {0, m_tops.at(row), width(), m_tops.at(row + 1) - m_tops.at(row)};
}

int PaintedRows::rowAt(int y) const
{
    if (y < 0 || y >= m_tops.last())
        return -1;
    // Finds the first top beyond y and steps back one. With tops 0, 30, 80, 100, y = 30 finds 80
    // at position 2, so row 1: a row owns its top pixel but not its bottom edge. Rows of zero
    // height are skipped.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return int(it - m_tops.begin()) - 1;
}

QList<PaintedRows::Part> PaintedRows::parts(int row) const
{
    if (row < 0 || row >= rows())
        return {};
    // Built anew on each call at the current width, so callers that need several parts keep the
    // list instead of calling again.
    QList<Part> out = partsOf(row, width());
    for (Part& part : out)
        part.rect.translate(0, m_tops.at(row));
    return out;
}

int PaintedRows::partNamed(int row, const QString& name) const
{
    const QList<Part> all = parts(row);
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).name == name)
            return i;
    return -1;
}

int PaintedRows::rowNamed(const QString& name, int from) const { return find(name, from).first; }

std::pair<int, int> PaintedRows::find(const QString& name, int from) const
{
    for (int row = std::max(0, from); row < rows(); ++row) {
        const int part = partNamed(row, name);
        if (part >= 0)
            return {row, part};
    }
    return {-1, -1};
}

PaintedRows::Part PaintedRows::part(std::pair<int, int> at) const
{
    const QList<Part> all = parts(at.first);
    return at.second >= 0 && at.second < all.size() ? all.at(at.second) : Part{};
}

void PaintedRows::press(int row, int part)
{
    const QList<Part> all = parts(row);
    // The one gate before pressed(): a stale index, a plain line or a disabled button ends here
    // without a call to the subclass.
    if (part < 0 || part >= all.size() || !all.at(part).pressable || !all.at(part).enabled)
        return;
    pressed(row, part);
}

int PaintedRows::partAt(int row, const QPoint& p, bool pressableOnly) const
{
    // Walks backwards because later parts lie over earlier ones. With pressableOnly, a plain part
    // on top does not block a button beneath it.
    const QList<Part> all = parts(row);
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if ((!pressableOnly || all.at(i).pressable) && all.at(i).rect.contains(p))
            return i;
    return -1;
}

int PaintedRows::firstPressable(int row) const
{
    const QList<Part> all = parts(row);
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).pressable)
            return i;
    return -1;
}

void PaintedRows::setCurrentRow(int row)
{
    if (row >= 0 && row < rows())
        moveTo(row, firstPressable(row));
}

void PaintedRows::setCurrent(int row, int part)
{
    if (row < 0 || row >= rows())
        return;
    // A part that is no button falls back to the row's first one, or to -1 when the row has none.
    const QList<Part> all = parts(row);
    moveTo(row, part >= 0 && part < all.size() && all.at(part).pressable ? part : firstPressable(row));
}

void PaintedRows::moveTo(int row, int part)
{
    // Both the row left and the row entered are repainted, so the ring vanishes from one and
    // appears on the other.
    updateRow(m_row);
    m_row = row;
    m_part = part;
    updateRow(m_row);
    if (row >= 0 && row < rows())
        PaintedItems::focusMoved(this, m_partStarts.at(row) + std::max(0, part));
}

QSize PaintedRows::sizeHint() const { return {400, m_tops.last()}; }

void PaintedRows::paintEvent(QPaintEvent* event)
{
    const int n = rows();
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int first = std::max(0, rowAt(std::max(0, event->rect().top())));
    // The paint area can reach below the last row, where rowAt() gives -1; painting then runs to
    // the last row.
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = n - 1;
    for (int i = first; i <= last; ++i) {
        p.save();
        paintRow(p, i, rowRect(i));
        p.restore();
    }
    // The keyboard's place: a ring around the button it is on.
    if (hasFocus() && m_row >= first && m_row <= last && m_part >= 0) {
        const QList<Part> all = parts(m_row);
        if (m_part < all.size())
            Theme::drawRounded(p, QRectF(all.at(m_part).rect).adjusted(1, 1, -1, -1), 4, QColor(),
                               Theme::alpha(Theme::brand(), 0.5));
    }
}

void PaintedRows::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (row < 0 || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press on no button is kept as -1, which the release ignores, but it still moves the
    // keyboard to that row.
    const int part = partAt(row, at, true);
    m_downRow = row;
    m_downPart = part;
    moveTo(row, part >= 0 ? part : firstPressable(row));
}

void PaintedRows::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    // Copied and cleared before press(), so one press of the mouse gives at most one action and
    // nothing is left over if pressed() calls reset().
    const int downRow = m_downRow;
    const int downPart = m_downPart;
    m_downRow = m_downPart = -1;
    if (event->button() != Qt::LeftButton || row < 0 || row != downRow || downPart < 0)
        return QWidget::mouseReleaseEvent(event);
    // Dragging off the button before letting go cancels the press.
    if (partAt(row, at, true) == downPart)
        press(row, downPart);
}

void PaintedRows::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void PaintedRows::hoverAt(const QPoint& at)
{
    const int row = rowAt(at.y());
    const int part = row >= 0 ? partAt(row, at, true) : -1;
    setCursor(part >= 0 && parts(row).at(part).enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PaintedRows::keyPressEvent(QKeyEvent* event)
{
    const int n = rows();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (n > 0) {
            const int row = std::clamp(m_row + (event->key() == Qt::Key_Up ? -1 : 1), 0, n - 1);
            // At the first or last row the clamp gives the same row, so the current button stays
            // as it is.
            if (row != m_row)
                moveTo(row, firstPressable(row));
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (n > 0) {
            const QList<Part> all = parts(m_row);
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            // With no current button (-1), Right starts at part 0 and Left stops at once. Disabled
            // buttons are still stops here; press() refuses them.
            for (int i = m_part + step; i >= 0 && i < all.size(); i += step)
                if (all.at(i).pressable) {
                    moveTo(m_row, i);
                    break;
                }
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (n > 0)
            press(m_row, m_part);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PaintedRows::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    updateRow(m_row);
    if (m_row < rows())
        PaintedItems::focusMoved(this, m_partStarts.at(m_row) + std::max(0, m_part));
}

void PaintedRows::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateRow(m_row);
}

bool PaintedRows::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Off the rows, rowAt() gives -1, for which the default tipAt() finds no parts and returns
        // an empty tip.
        const QString tip = tipAt(rowAt(help->pos().y()), help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

QString PaintedRows::tipAt(int row, const QPoint& at) const
{
    const QList<Part> all = parts(row);
    // A part without a tip lets the tip of a part beneath it show.
    for (int i = int(all.size()) - 1; i >= 0; --i)
        if (all.at(i).rect.contains(at) && !all.at(i).tip.isEmpty())
            return all.at(i).tip;
    return {};
}

int PaintedRows::paintedCount() const { return m_partStarts.last(); }

PaintedItems::Item PaintedRows::paintedItem(int index) const
{
    Item item;
    if (index < 0 || index >= paintedCount())
        return item;
    // The same search as rowAt(), over item indexes: with starts 0, 2, 3, 6, index 4 finds 6 at
    // position 3, so row 2, part 1. Rows without parts are skipped.
    const int row = int(std::upper_bound(m_partStarts.begin(), m_partStarts.end(), index) - m_partStarts.begin()) - 1;
    const int part = index - m_partStarts.at(row);
    const QList<Part> all = parts(row);
    // Guards against a partsOf() that gives fewer parts than partCount() promised.
    if (part >= all.size())
        return item;
    const Part& p = all.at(part);
    item.role = p.role;
    item.name = p.name;
    item.description = p.description;
    item.rect = p.rect;
    // A row without a current button reports its first part as focused, matching the index
    // moveTo() announces.
    item.focused = row == m_row && part == std::max(0, m_part);
    item.checkable = p.checkable;
    item.checked = p.checked;
    item.enabled = p.enabled;
    if (p.pressable && p.enabled)
        item.actions = {p.checkable ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction()};
    return item;
}

void PaintedRows::paintedAction(int index, const QString& action)
{
    // Either action name is taken for any part; press() then decides whether the part can be
    // pressed.
    if ((action != QAccessibleActionInterface::pressAction() && action != QAccessibleActionInterface::toggleAction())
        || index < 0 || index >= paintedCount())
        return;
    const int row = int(std::upper_bound(m_partStarts.begin(), m_partStarts.end(), index) - m_partStarts.begin()) - 1;
    press(row, index - m_partStarts.at(row));
}

int PaintedRows::labelHeight(const QFont& font)
{
    static QHash<QString, int> known;
    const QString key = font.key();
    // Each font is measured once with a throwaway label and its height is kept for the life of the
    // process.
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QLabel probe;
    probe.setFont(font);
    probe.setText(QStringLiteral("Xg"));
    return known.insert(key, probe.sizeHint().height()).value();
}

QSize PaintedRows::buttonSize(PGButton::Kind kind, const QString& symbol, const QString& text)
{
    const QFontMetrics fm(PGButtonBody::font(kind));
    // The 11 pixel symbol and 5 pixel gap add up to the 16 by which paintButton() moves the text.
    const int w = fm.horizontalAdvance(text) + (symbol.isEmpty() ? 0 : 11 + 5);
    return PGButtonBody::size(kind, QSize(w, fm.height()));
}

void PaintedRows::paintButton(QPainter& p, const QRect& rect, PGButton::Kind kind, const QString& symbol,
                              const QString& text, bool enabled, bool busy) const
{
    const qreal dpr = devicePixelRatioF();
    const int step = m_spinStep;
    PGButtonBody::paint(p, QRectF(rect), kind, false, enabled,
                        [&](QPainter& painter, const QRectF& content, const QColor& fg) {
                            painter.setFont(PGButtonBody::font(kind));
                            painter.setPen(fg);
                            qreal x = content.left();
                            if (!symbol.isEmpty() || busy) {
                                // Half of 11 is taken off the centre, so the symbol or spinner
                                // sits midway in the content's height.
                                const QRectF r(x, content.center().y() - 5.5, 11, 11);
                                if (busy)
                                    Spinner::paint(painter, r, step, fg);
                                else
                                    painter.drawPixmap(r.toRect(), Icons::pixmap(symbol, fg, 11, dpr));
                                x += 16;
                            }
                            painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                                             Qt::AlignVCenter | Qt::AlignLeft, text);
                        });
}

void PaintedRows::paintSymbol(QPainter& p, const QRect& rect, const QString& symbol, const QColor& color, int px) const
{
    // QRect::center() rounds down for even sizes, hence the + 1: in a 20 pixel rect at 0 the
    // centre is 9, and a 12 pixel symbol starts at 4, leaving 4 on each side.
    const QRect r(rect.center().x() - px / 2 + 1, rect.center().y() - px / 2 + 1, px, px);
    p.drawPixmap(r, Icons::pixmap(symbol, color, px, devicePixelRatioF()));
}

void PaintedRows::paintSpinner(QPainter& p, const QRect& rect, const QColor& color) const
{
    Spinner::paint(p, QRectF(rect), m_spinStep, color);
}

void PaintedRows::setSpinning(bool on)
{
    if (on == isSpinning())
        return;
    // The timer is made on first use and owned by the widget. Stopping keeps m_spinStep, so
    // spinners resume from the step they stopped at.
    if (!m_spin) {
        m_spin = new QTimer(this);
        m_spin->setInterval(Spinner::StepMs);
        connect(m_spin, &QTimer::timeout, this, [this] {
            // Wraps to 0 after the last tick. The one step is shared, so the spinners painted here
            // turn together.
            m_spinStep = (m_spinStep + 1) % Spinner::Ticks;
            update();
        });
    }
    if (on)
        m_spin->start();
    else
        m_spin->stop();
}

bool PaintedRows::isSpinning() const { return m_spin && m_spin->isActive(); }
