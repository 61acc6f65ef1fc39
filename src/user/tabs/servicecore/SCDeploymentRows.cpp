/*
 * Shows deployments from an item model as painted rows, building a row object only when something
 * needs it and caching it in m_built by row number. The model's signals drive the data side: each
 * handler drops the cached rows it made stale, then updates selection, height, scroll position and
 * spinner timer. Pointer, keyboard and accessibility input mostly ends in moveTo(), which sets the
 * current row and button, or in pressButton(), which hands a deployment to the m_press callback.
 * Hit testing, tooltips and accessibility items use the same parts() list and the same row offset
 * (row times row height, less the scroll value), so they agree on where things are.
 */
#include "user/tabs/servicecore/SCDeploymentRows.h"

#include "core/servicecore/SCDeploymentItems.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"

#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {
// A row's items for assistive technology: the row, its message, its badge,
// "Logs" and its action (SCDeploymentRow::parts()).
constexpr int deploymentRowItems = 5;
} // namespace

SCDeploymentRows::SCDeploymentRows(SCDeploymentItems* items, QWidget* parent)
    : LineView(parent), m_items(items), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("deploymentList"));
    ShownText::setAccessibleName(this, QStringLiteral("Deployments"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->setMouseTracking(true);
    setRowHeight(SCDeploymentRow::height());
    // The timer is only set up here; updateSpinning() starts it when a spinner is in view and
    // stops it otherwise.
    m_spin->setInterval(Spinner::StepMs);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % Spinner::Ticks;
        viewport()->update();
    });
    // Scrolling can bring a spinner into view or take the last one out, so the timer is checked
    // again on each move.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateSpinning(); });

    // A reload reshapes the rows in place: the current row follows its
    // deployment, and rows put in or taken out above the view move the view
    // with them, so the rows in view stay in view.
    connect(items, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        const int count = last - first + 1;
        const int n = int(rowCount());
        QScrollBar* v = verticalScrollBar();
        const int value = v->value();
        const int top = value / rowHeight();
        // Counts the removed rows that lay above the first visible one. With top 5 and rows 3 to 7
        // removed it is min(8, 5) - 3 = 2, so the view moves up by two rows; a removal starting
        // below top gives a negative number, raised to 0.
        const int above = std::max(0, std::min(last + 1, top) - first);
        int current = currentRow();
        if (current > last)
            current -= count;
        else if (current >= first)
            current = std::min(first, n - 1); // gone: the row now at its place
        // The cache is keyed by row number and those numbers have shifted, so all of it goes. This
        // must come before rowsMoved(), whose updateSpinning() builds rows again.
        m_built.clear();
        if (current >= 0)
            selectRows(current, current);
        else
            clearSelection();
        rowsMoved();
        // Uses the value read before rowsMoved(), since the bar may have been clamped to a shorter
        // range in between.
        v->setValue(value - above * rowHeight());
    });
    connect(items, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        const int count = last - first + 1;
        QScrollBar* v = verticalScrollBar();
        const int value = v->value();
        const int top = value / rowHeight();
        int current = currentRow();
        if (current >= first)
            current += count;
        m_built.clear();
        if (current >= 0)
            selectRows(current, current);
        // The scroll range has to grow first: a scroll bar clamps setValue() to its maximum. With
        // two rows put in at 0 while row 4 is on top, the value then rises by two row heights and
        // the same rows stay in view.
        rowsMoved();
        // Scrolled away from the top, the view keeps its rows; at the top it
        // shows what came in there.
        if (value > 0 && first <= top)
            v->setValue(value + count * rowHeight());
    });
    // Row numbers still hold here, so only the changed rows leave the cache. A change may also
    // start or end a spinner.
    connect(items, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (int r = from.row(); r <= to.row(); ++r)
            m_built.remove(r);
        viewport()->update();
        PaintedItems::itemsChanged(this);
        updateSpinning();
    });
    connect(items, &QAbstractItemModel::modelReset, this, [this] {
        m_built.clear();
        clearSelection();
        rowsMoved();
        scrollToTop();
    });
    fitHeight();
}

qsizetype SCDeploymentRows::rowCount() const { return m_items->rowCount(); }

// Callers clear m_built first, because updateSpinning() builds the rows in view. It runs last
// since the rows in view depend on the height that fitHeight() sets.
void SCDeploymentRows::rowsMoved()
{
    rowsChanged();
    fitHeight();
    updateSpinning();
}

// Three rows give three row heights plus the frame, 25 rows give MostRowsShown row heights plus
// the frame. The minimum height is compared too, so a height that merely happens to match still
// gets fixed.
void SCDeploymentRows::fitHeight()
{
    const int rows = std::min<int>(int(rowCount()), MostRowsShown);
    const int h = rows * rowHeight() + 2 * frameWidth();
    if (h != height() || minimumHeight() != h)
        setFixedHeight(h);
}

QSize SCDeploymentRows::sizeHint() const
{
    return {400, std::min<int>(int(rowCount()), MostRowsShown) * rowHeight() + 2 * frameWidth()};
}

// A minimum width of 0 lets the list become narrower than its hint, while its height is kept.
QSize SCDeploymentRows::minimumSizeHint() const { return {0, sizeHint().height()}; }

// With 50 px rows, a 200 px viewport and a scroll value of 75, this gives 75 / 50 = 1 and (75 +
// 199) / 50 = 5. The -1 picks the last visible pixel: at scroll value 0 that is 199, row 3, not
// the hidden row 4. The empty result {0, -1} makes loops over the range run zero times and range
// checks reject every row.
std::pair<int, int> SCDeploymentRows::inView() const
{
    const int n = int(rowCount());
    if (n == 0 || viewport()->height() <= 0)
        return {0, -1};
    const int y0 = verticalScrollBar()->value();
    const int first = std::min(n - 1, y0 / rowHeight());
    const int last = std::min(n - 1, (y0 + viewport()->height() - 1) / rowHeight());
    return {first, last};
}

// The row must be valid, as nothing is checked here. The reference points into the hash, so it
// holds only until another row is built or the cache is trimmed or cleared.
const SCDeploymentRow& SCDeploymentRows::built(int row) const
{
    auto it = m_built.find(row);
    if (it == m_built.end())
        it = m_built.insert(row, SCDeploymentRow(m_items->deployment(row), m_items->isBusy(row)));
    return *it;
}

// Returns a copy, which outlives any change to the cache.
SCDeploymentRow SCDeploymentRows::row(int row) const { return built(row); }

// There is no field for the current row: it is read from the selection, and one that ends past the
// last row counts as none.
int SCDeploymentRows::currentRow() const
{
    const auto [first, last] = selection();
    return first >= 0 && last < rowCount() ? int(last) : -1;
}

// These indexes, like part 1 for the message, must match the order in SCDeploymentRow::parts() and
// stay below deploymentRowItems.
int SCDeploymentRows::partOf(Button b) const { return b == Button::Logs ? 3 : 4; }

QRect SCDeploymentRows::buttonRect(int row, Button button) const
{
    const auto [first, last] = inView();
    if (row < first || row > last)
        return {};
    const QRect r = built(row).parts(viewport()->width()).at(partOf(button)).rect;
    return r.translated(0, row * rowHeight() - verticalScrollBar()->value());
}

// Finds a button even when it cannot be pressed; pressButton() and mouseMoveEvent() test that
// themselves. A row of -1, as for a pointer below the rows, gives no button.
std::optional<SCDeploymentRow::Button> SCDeploymentRows::buttonAt(int row, const QPoint& at) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const QPoint in(at.x(), at.y() - (row * rowHeight() - verticalScrollBar()->value()));
    const QList<PaintedRows::Part> parts = built(row).parts(viewport()->width());
    for (Button b : {Button::Action, Button::Logs})
        if (parts.at(partOf(b)).rect.contains(in))
            return b;
    return std::nullopt;
}

void SCDeploymentRows::pressButton(int row, Button button)
{
    if (row < 0 || row >= rowCount())
        return;
    const SCDeploymentRow& r = built(row);
    if (!r.parts(viewport()->width()).at(partOf(button)).pressable)
        return;
    // The deployment is read now: a press reaches the one the row shows.
    const SCDeployment d = r.deployment();
    // The deployment is passed as a copy because the callback may change the model, whose signals
    // clear the cache that r points into.
    if (m_press)
        m_press(d, button);
}

void SCDeploymentRows::setCurrentRow(int row, Button button)
{
    if (row < 0 || row >= rowCount())
        return;
    moveTo(row, button);
}

// Expects a valid row. Scrolling comes before tellFocus(), which stays silent about rows out of
// view.
void SCDeploymentRows::moveTo(int row, Button button)
{
    m_button = button;
    selectRows(row, row);
    scrollToRow(row, false);
    viewport()->update();
    tellFocus();
}

void SCDeploymentRows::tellFocus()
{
    const int row = currentRow();
    const auto [first, last] = inView();
    // Accessibility indexes count from the first row in view, five items to a row. With first 4,
    // row 6 and Logs, the index is (6 - 4) * 5 + 3 = 13.
    if (row >= first && row <= last && hasFocus())
        PaintedItems::focusMoved(this, (row - first) * deploymentRowItems + partOf(m_button));
}

void SCDeploymentRows::updateSpinning()
{
    const auto [first, last] = inView();
    bool any = false;
    for (int r = first; r <= last && !any; ++r)
        any = built(r).look() == SCDeployIcon::Look::spinner;
    // Starting an active QTimer restarts its interval, so without this test steady scrolling could
    // hold back the next step.
    if (any && !m_spin->isActive())
        m_spin->start();
    else if (!any)
        m_spin->stop();
}

void SCDeploymentRows::paintEvent(QPaintEvent* event)
{
    // Only the rows in view stay built.
    const auto [first, last] = inView();
    for (auto it = m_built.begin(); it != m_built.end();)
        it = it.key() < first || it.key() > last ? m_built.erase(it) : std::next(it);
    LineView::paintEvent(event);
    // The ring is drawn after the base class has painted, so it lies over the rows.
    const int row = currentRow();
    if (!hasFocus() || row < first || row > last)
        return;
    // The keyboard's place: a ring around the button it is on.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(buttonRect(row, m_button)).adjusted(-1, -1, 1, 1), 5, QColor(),
                       Theme::alpha(Theme::brand(), 0.5));
}

void SCDeploymentRows::paintRow(QPainter& p, qsizetype row, const QRect& rect)
{
    const SCDeploymentRow& r = built(int(row));
    p.save();
    r.paint(p, rect, devicePixelRatioF());
    p.restore();
    // The spinner is drawn here, not by the row, so a new step needs a repaint but no rebuilt row.
    if (r.look() == SCDeployIcon::Look::spinner) {
        const QRect icon = r.iconRect().translated(rect.topLeft());
        Spinner::paint(p, QRectF(icon.left() + 1, icon.top() + 1, 13, 13), m_spinStep, Theme::muted(),
                       Spinner::Look::Ticks);
    }
}

QString SCDeploymentRows::rowText(qsizetype row) const
{
    // What Ctrl+C copies: the row's whole texts, one after another.
    const SCDeployment& d = m_items->deployment(int(row));
    QStringList out{SCDeploymentsModel::messageLine(d)};
    // Missing facts are skipped, not left blank, so columns have no fixed place: without a branch,
    // the author directly follows the hash.
    for (const std::optional<QString>& s : {d.commitHash, d.branch, d.author, d.environment})
        if (s)
            out << *s;
    out << SCDeploymentsModel::badge(d).text;
    return out.join(QLatin1Char('\t'));
}

QString SCDeploymentRows::rowSpoken(qsizetype row) const { return built(int(row)).messageText(); }

// Rows are laid out to the viewport's width, so none has a width of its own to scroll across.
int SCDeploymentRows::rowWidth(qsizetype) const { return 0; }

void SCDeploymentRows::fontChanged() { setRowHeight(SCDeploymentRow::height()); }

void SCDeploymentRows::keyPressEvent(QKeyEvent* event)
{
    const int n = int(rowCount());
    // Tested before the modifiers, since the copy shortcut holds one and would be turned away
    // below.
    if (event->matches(QKeySequence::Copy)) {
        LineView::keyPressEvent(event);
        return;
    }
    // These keys bypass LineView and go to the scroll area. Select All is swallowed, which keeps
    // the selection to one row.
    if (n == 0 || event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (!event->matches(QKeySequence::SelectAll))
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int current = currentRow();
    // At least 1, so Page Up and Page Down still move when the viewport is lower than one row.
    const int page = std::max(1, viewport()->height() / rowHeight());
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        // With no current row, the arrows start at the first row in view, not at the top of the
        // history.
        to = current < 0 ? inView().first : std::max(0, current - 1);
        break;
    case Qt::Key_Down:
        to = current < 0 ? inView().first : std::min(n - 1, current + 1);
        break;
    case Qt::Key_PageUp:
        to = std::max(0, (current < 0 ? inView().first : current) - page);
        break;
    case Qt::Key_PageDown:
        to = std::min(n - 1, (current < 0 ? inView().first : current) + page);
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = n - 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (current >= 0) {
            m_button = event->key() == Qt::Key_Left ? Button::Logs : Button::Action;
            viewport()->update();
            tellFocus();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current >= 0)
            pressButton(current, m_button);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Every case that gets here has set a target within 0 to n - 1, as an empty list returned
    // earlier.
    moveTo(to, m_button);
}

void SCDeploymentRows::mousePressEvent(QMouseEvent* event)
{
    // Taking focus may make the first row in view current through focusInEvent(); the moveTo()
    // below then replaces it with the clicked row.
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int row = int(rowAt(at.y()));
    m_down.reset();
    if (row < 0 || event->button() != Qt::LeftButton)
        return;
    const std::optional<Button> b = buttonAt(row, at);
    // A click beside the buttons moves the row but leaves the keyboard on the button it had.
    moveTo(row, b.value_or(m_button));
    if (b)
        m_down = std::pair(row, *b);
}

void SCDeploymentRows::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Taken and cleared at once, so a press is used up even when the release lands elsewhere.
    const std::optional<std::pair<int, Button>> down = std::exchange(m_down, std::nullopt);
    const int row = int(rowAt(at.y()));
    // As with ordinary buttons, the release counts only over the same button of the same row, so
    // dragging off cancels the press.
    if (event->button() != Qt::LeftButton || !down || row != down->first || buttonAt(row, at) != down->second)
        return;
    pressButton(row, down->second);
}

void SCDeploymentRows::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = int(rowAt(at.y()));
    const std::optional<Button> b = buttonAt(row, at);
    const bool on = b && built(row).parts(viewport()->width()).at(partOf(*b)).pressable;
    viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SCDeploymentRows::focusInEvent(QFocusEvent* event)
{
    LineView::focusInEvent(event);
    // Gives the keyboard a row to start from when focus arrives and none is current.
    if (currentRow() < 0 && rowCount() > 0)
        selectRows(inView().first, inView().first);
    viewport()->update();
    tellFocus();
}

void SCDeploymentRows::focusOutEvent(QFocusEvent* event)
{
    LineView::focusOutEvent(event);
    viewport()->update();
}

bool SCDeploymentRows::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Over a message the row elides: the message's line.
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = int(rowAt(help->pos().y()));
        bool shown = false;
        if (row >= 0) {
            const QPoint in(help->pos().x(), help->pos().y() - (row * rowHeight() - verticalScrollBar()->value()));
            const SCDeploymentRow& r = built(row);
            const PaintedRows::Part message = r.parts(viewport()->width()).at(1);
            if (message.rect.contains(in) && !message.tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), plainTip(r.messageText()), viewport());
                shown = true;
            }
        }
        // Takes down a tip left over from another row or message.
        if (!shown)
            QToolTip::hideText();
        return true;
    }
    return LineView::viewportEvent(event);
}

int SCDeploymentRows::paintedCount() const
{
    const auto [first, last] = inView();
    // For an empty view this is -1 - 0 + 1 = 0 items.
    return std::max(0, last - first + 1) * deploymentRowItems;
}

PaintedItems::Item SCDeploymentRows::paintedItem(int index) const
{
    Item item;
    const auto [first, last] = inView();
    const int row = first + index / deploymentRowItems;
    // The index needs its own test: -1 / 5 is 0 in C++, so a negative index would otherwise pass
    // as the first row.
    if (index < 0 || row > last)
        return item;
    const int part = index % deploymentRowItems;
    const PaintedRows::Part p = built(row).parts(viewport()->width()).at(part);
    item.role = p.role;
    item.name = p.name;
    item.description = p.description;
    // Part rectangles are relative to their row; the scroll offset and the viewport's position
    // turn them into this widget's coordinates.
    item.rect = p.rect.translated(viewport()->geometry().topLeft()
                                  + QPoint(0, row * rowHeight() - verticalScrollBar()->value()));
    item.focused = row == currentRow() && part == partOf(m_button);
    // A button that cannot be pressed now (its re-deploy runs) is off.
    item.enabled = p.enabled && (p.role != QAccessible::Button || p.pressable);
    if (p.pressable)
        item.actions = {QAccessibleActionInterface::pressAction()};
    else if (part == 0) // the row: pressing it makes it current, as a click does
        item.actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    return item;
}

// Decodes the index as paintedItem() does: with first 4, index 13 is row 4 + 13 / 5 = 6 and part
// 13 % 5 = 3, Logs.
void SCDeploymentRows::paintedAction(int index, const QString& action)
{
    const auto [first, last] = inView();
    const int row = first + index / deploymentRowItems;
    if (index < 0 || row > last)
        return;
    const int part = index % deploymentRowItems;
    if (part == 0 && (action == QAccessibleActionInterface::setFocusAction()
                      || action == QAccessibleActionInterface::pressAction())) {
        moveTo(row, m_button);
        return;
    }
    if (action != QAccessibleActionInterface::pressAction())
        return;
    if (part == partOf(Button::Logs))
        pressButton(row, Button::Logs);
    else if (part == partOf(Button::Action))
        pressButton(row, Button::Action);
}
