#include "ScreenSweep.h"

#include "BenchProbe.h"
#include "Platform.h"
#include "Screens.h"
#include "core/Text.h"
#include "core/UrlOpener.h"
#include "kit/controls/FieldText.h"
#include "kit/ActionTable.h"
#include "kit/Clipboard.h"
#include "kit/FileChooser.h"
#include "kit/PaintedItems.h"
#include "kit/PaintedRows.h"
#include "kit/ScrollRows.h"
#include "kit/ShownText.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/LogBox.h"
#include "kit/frames/PGSheet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QItemDelegate>
#include <QSet>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <malloc.h>

#include <algorithm>
#include <functional>

namespace sweep {

namespace {
// Windows a screen's control is known not to open again after a close,
// each an open fault found by the walk and not yet traced to its cause
// (none now: a row's press is tried again only on the same row, so a
// confirmation that adds or removes a row is not one).
bool reopenExcused(const QString& screen, const QString& window)
{
    static const QList<QPair<QString, QString>> excused{};
    return excused.contains(QPair{screen, window});
}


// What a widget holds of a text it was handed.
constexpr qsizetype kSweepHeld = ShownText::HeldMost;
// A tooltip shows at most eight lines' worth of its text, escaped as markup
// where it must be (an escape is at most six characters).
constexpr qsizetype kSweepTip = 6 * (8 * Text::ShownEnd + 1) + 64;
// A text box that scrolls (an editor, a code box) may hold a text longer
// than the bound, shown whole, when each of its lines and the count of its
// lines are bounded: a line is laid out whole, and the editor's own bound is
// the longest line it takes.
constexpr qsizetype kSweepBoxLine = PGTextArea::longestLine();
constexpr int kSweepBoxLines = 10000;
// How many times the controls of a screen are gathered afresh (a press may
// show new ones).
constexpr int kSweepRounds = 3;
// How long a press may keep requests in flight before the walk goes on (in
// an optimised build).
constexpr int kSweepSettleMs = 5000;
// How long what a press leaves for later (an action run once a popover has
// faded) is given before a window that did not open again counts as lost.
constexpr int kSweepLaterMs = 600;

// The longest stall of the event loop during a step: the widest gap between
// two ticks of a 4 ms timer (a blocking call is a gap of its own length),
// less the time the local platform, which answers on the same thread, spent
// answering within it.
class StallWatch {
public:
    explicit StallWatch(lp::Server& server) : m_server(server)
    {
        m_tick.setInterval(4);
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { sample(); });
    }
    void begin()
    {
        m_clock.start();
        m_last = 0;
        m_lastServer = m_server.busyNsecs();
        m_worst = 0;
        m_tick.start();
    }
    qint64 endMs()
    {
        sample();
        m_tick.stop();
        return m_worst / 1000000;
    }
    // How long the step took (after endMs()).
    qint64 tookMs() const { return m_last / 1000000; }

private:
    void sample()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 server = m_server.busyNsecs();
        m_worst = std::max(m_worst, (now - m_last) - (server - m_lastServer));
        m_last = now;
        m_lastServer = server;
    }

    lp::Server& m_server;
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastServer = 0;
    qint64 m_worst = 0;
};

QString placeOf(const QWidget* w)
{
    QStringList chain;
    const QWidget* at = w;
    for (int i = 0; at && i < 3; ++i, at = at->parentWidget())
        chain << QString::fromLatin1(at->metaObject()->className())
                     + (at->objectName().isEmpty() ? QString() : QLatin1Char('#') + at->objectName());
    return chain.join(QLatin1String(" in "));
}

// A short name of a control for a step's name.
QString nameOf(const QString& text)
{
    QString s = text.left(40).simplified();
    s.remove(QLatin1Char('&'));
    return s.isEmpty() ? QStringLiteral("(unnamed)") : s;
}

QString nameOf(const QWidget* w)
{
    QString s;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        s = b->text();
    if (s.trimmed().isEmpty())
        s = w->accessibleName();
    if (s.trimmed().isEmpty())
        s = w->toolTip();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + QLatin1Char('"') + nameOf(s)
           + QLatin1Char('"');
}

// Qt's own item delegates, which lay out a row's whole text.
bool plainDelegate(const QAbstractItemDelegate* d)
{
    return d
           && (d->metaObject() == &QStyledItemDelegate::staticMetaObject
               || d->metaObject() == &QItemDelegate::staticMetaObject);
}

// Whether `l` is the selectable text of a box that scrolls both ways: a view
// of a whole text (as opposed to a sheet's or a page's column, which scrolls
// up and down only).
bool inScrollBox(const QLabel* l)
{
    if (!(l->textInteractionFlags() & Qt::TextSelectableByMouse))
        return false;
    for (const QWidget* at = l->parentWidget(); at; at = at->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(at))
            return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                   && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

bool insideFileDialog(const QWidget* w)
{
    for (const QWidget* at = w; at; at = at->parentWidget())
        if (qobject_cast<const QFileDialog*>(at))
            return true;
    return false;
}

// The top-level windows shown now.
QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            out << top;
    return out;
}

// The top-level windows that are shown now and were not before.
QList<QWidget*> opened(const QList<QPointer<QWidget>>& before)
{
    QList<QWidget*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        bool old = false;
        for (const QPointer<QWidget>& b : before)
            old = old || b == top;
        if (!old)
            out << top;
    }
    return out;
}

// Closes what a press opened: a combo's list by the combo, a dialog by its
// cancel path, anything else by closing it; what stays (a sheet whose
// cancel is disabled while it works) is hidden.
void closeOpened(const QList<QPointer<QWidget>>& before)
{
    for (int round = 0; round < 4; ++round) {
        const QList<QWidget*> now = opened(before);
        if (now.isEmpty())
            break;
        for (QWidget* top : now) {
            QPointer<QWidget> t(top);
            if (auto* c = top->parentWidget() ? qobject_cast<QComboBox*>(top->parentWidget()) : nullptr)
                c->hidePopup();
            if (!t || !t->isVisible())
                continue;
            if (auto* d = qobject_cast<QDialog*>(t.data()); d && round < 2)
                d->reject();
            else if (round < 3)
                t->close();
            else
                t->hide();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Lets what a press started run: until no request of a shown window has been
// in flight, nor a reply read on a worker thread, for a moment (a reply may
// start the next request), or the cap.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    QTimer tick;
    tick.start(10);
    QElapsedTimer looked; // the windows are searched every 10 ms, not at every turn of the loop
    looked.start();
    while (quiet.elapsed() < 60 && clock.elapsed() < kSweepSettleMs * buildSlowness()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // What the press itself let go (a page swapped for another) is
        // deleted as the application's own loop deletes it: the sweep calls
        // from outside any event loop, where a deleteLater() otherwise waits
        // for a loop that never comes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (looked.elapsed() < 10)
            continue;
        looked.restart();
        if (windowsWorking())
            quiet.restart();
    }
    QCoreApplication::processEvents();
    settleLayouts();
}

bool pops(const QAbstractButton* b)
{
    if (auto* p = qobject_cast<const QPushButton*>(b))
        return p->menu();
    if (auto* t = qobject_cast<const QToolButton*>(b))
        return t->menu() && (t->popupMode() == QToolButton::InstantPopup || t->popupMode() == QToolButton::MenuButtonPopup);
    return false;
}

QMenu* menuOf(QAbstractButton* b)
{
    if (auto* p = qobject_cast<QPushButton*>(b))
        return p->menu();
    if (auto* t = qobject_cast<QToolButton*>(b))
        return t->menu();
    return nullptr;
}

// One thing in a window that a user can press.
// What row `row` of a list shows, to know it again: its cells' texts.
QString rowText(const QAbstractItemModel* m, int row, const QModelIndex& parent = {})
{
    QString out;
    if (!m)
        return out;
    for (int col = 0; col < m->columnCount(parent); ++col)
        out += m->index(row, col, parent).data(Qt::DisplayRole).toString().left(200) + QLatin1Char('|');
    return out;
}

struct Control {
    QString what; // for the step's name
    QString key;  // finds the same control in a fresh opening of its window
    std::function<void()> press;
    const QObject* source = nullptr; // the widget or action pressed
    QString item{}; // the row or item of a list it presses, by what it shows
};

// Matched by the whole label, as written (the session's "Sign Out" is not
// the "Sign out" of a mesh device, which the walk presses).
const QList<QPair<QString, QString>>& notPressedNames()
{
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("Sign Out"), QStringLiteral("ends the session every other screen of the walk runs in")},
        {QStringLiteral("Log Out"), QStringLiteral("ends the session every other screen of the walk runs in")},
        {QStringLiteral("Quit"), QStringLiteral("ends the program")},
    };
    return names;
}

// A control's label as it reads: without its mnemonic marks and the spaces
// around it.
QString labelOf(const QString& text)
{
    QString n = text.left(200);
    n.remove(QLatin1Char('&'));
    return n.trimmed();
}

bool notPressed(const QString& name)
{
    const QString n = labelOf(name);
    for (const auto& [label, why] : notPressedNames())
        if (n == label)
            return true;
    return false;
}

// The items of `menu` (a menu opened as `top`, or one of its submenus
// `depth` levels down), each as a click runs it: the menus close, then the
// item runs. A submenu's items are pressed in their turn (opening a submenu
// runs nothing).
void addMenuItems(QList<Control>& out, QMenu* top, QMenu* menu, const QString& key, const QString& what, int depth)
{
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* a = actions.at(i);
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
            continue;
        const QString itemKey = key + QStringLiteral("%1|%2").arg(i).arg(a->text().left(60));
        if (QMenu* sub = a->menu()) {
            if (depth < 3 && sub != menu && sub != top)
                addMenuItems(out, top, sub, itemKey + QLatin1Char('|'), what + nameOf(a->text()) + QStringLiteral(" › "),
                             depth + 1);
            continue;
        }
        if (notPressed(a->text()))
            continue;
        out << Control{QStringLiteral("item \"%1%2\"").arg(what, nameOf(a->text())), itemKey,
                       [top = QPointer<QMenu>(top), menu = QPointer<QMenu>(menu), a = QPointer<QAction>(a)] {
                           if (menu && menu != top)
                               menu->close();
                           if (top)
                               top->close();
                           if (a && a->isEnabled())
                               a->trigger();
                       }};
        out.last().source = a;
    }
}

// Whether `w` is inside a combo's list (a popup the combo owns).
bool insideCombo(const QWidget* w)
{
    for (const QWidget* at = w->parentWidget(); at; at = at->parentWidget())
        if (qobject_cast<const QComboBox*>(at))
            return true;
    return false;
}

// Clicks row `row` of the plain item view `v` where it shows (scrolled into
// view, at the first column that shows), then activates it with Return, as
// the mouse and the keyboard do.
void pressViewRow(QAbstractItemView* v, bool last)
{
    QAbstractItemModel* m = v ? v->model() : nullptr;
    if (!m || m->rowCount(v->rootIndex()) == 0 || !v->isVisible())
        return;
    const int row = last ? m->rowCount(v->rootIndex()) - 1 : 0;
    QModelIndex at;
    for (int c = 0; c < std::min(m->columnCount(v->rootIndex()), 20) && !at.isValid(); ++c) {
        const QModelIndex i = m->index(row, c, v->rootIndex());
        v->scrollTo(i);
        if (!v->visualRect(i).isEmpty())
            at = i;
    }
    if (!at.isValid())
        return;
    const QPointer<QAbstractItemView> alive(v);
    const QPoint p = v->visualRect(at).center();
    QWidget* port = v->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, p, port->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    if (alive && alive->viewport() == port)
        QApplication::sendEvent(port, &release);
    if (!alive || !alive->isVisible())
        return;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(alive.data(), &enter);
}

QList<Control> controlsOf(QWidget* root)
{
    QList<Control> out;
    if (insideFileDialog(root))
        return out;
    if (auto* menu = qobject_cast<QMenu*>(root)) {
        addMenuItems(out, menu, menu, QStringLiteral("item|"), QString(), 0);
        return out;
    }
    QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(all)) {
        if (!w->isVisibleTo(root) || !w->isEnabled() || insideFileDialog(w))
            continue;
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QTabBar*>(b->parentWidget()) || notPressed(b->text()) || notPressed(b->accessibleName()))
                continue;
            const QString key = cls + QLatin1Char('|') + b->text().left(60) + QLatin1Char('|')
                                + b->accessibleName().left(60) + QLatin1Char('|') + b->toolTip().left(60);
            if (pops(b)) {
                out << Control{QStringLiteral("menu of %1").arg(nameOf(b)), key,
                               [b = QPointer<QAbstractButton>(b)] {
                                   if (!b || !b->isVisible())
                                       return;
                                   if (QMenu* m = menuOf(b))
                                       m->popup(b->mapToGlobal(QPoint(0, b->height())));
                               }};
                out.last().source = b;
                continue;
            }
            out << Control{nameOf(b), key, [b = QPointer<QAbstractButton>(b)] {
                               if (b && b->isVisible() && b->isEnabled())
                                   b->click();
                           }};
            out.last().source = b;
            continue;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            out << Control{QStringLiteral("list of %1").arg(nameOf(c)),
                           cls + QStringLiteral("|combo|") + c->accessibleName().left(60),
                           [c = QPointer<QComboBox>(c)] {
                               if (c && c->isVisible())
                                   c->showPopup();
                           }};
            out.last().source = c;
            continue;
        }
        if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                if (i == t->currentIndex() || !t->isTabEnabled(i) || !t->isTabVisible(i))
                    continue;
                out << Control{QStringLiteral("tab \"%1\"").arg(nameOf(t->tabText(i))),
                               cls + QStringLiteral("|tab|%1").arg(i), [t = QPointer<QTabBar>(t), i] {
                                   if (t && t->isVisible())
                                       t->setCurrentIndex(i);
                               }};
                out.last().source = t;
            }
            continue;
        }
        if (auto* table = qobject_cast<ActionTable*>(w)) {
            // The first and the last row: each of its button and menu cells,
            // then its menu.
            QAbstractItemModel* m = table->model();
            if (!m || m->rowCount() == 0)
                continue;
            const QString tableKey = cls + QStringLiteral("|table|") + QString::fromLatin1(m->metaObject()->className());
            for (const bool last : {false, true}) {
                if (last && m->rowCount() < 2)
                    break;
                const QString which = last ? QStringLiteral("last") : QStringLiteral("first");
                const auto rowOf = [last](const QAbstractItemModel* model) { return last ? model->rowCount() - 1 : 0; };
                for (int col = 0; col < m->columnCount(); ++col) {
                    if (!m->index(rowOf(m), col).data(ActionTable::ActionRole).isValid())
                        continue;
                    out << Control{QStringLiteral("%1 row's cell %2 of %3").arg(which).arg(col).arg(cls),
                                   tableKey + QStringLiteral("|%1|cell|%2").arg(which).arg(col),
                                   [table = QPointer<ActionTable>(table), rowOf, col] {
                                       if (!table || !table->model() || table->model()->rowCount() == 0)
                                           return;
                                       const QModelIndex at = table->model()->index(rowOf(table->model()), col);
                                       table->scrollTo(at);
                                       table->activate(at);
                                   }};
                    out.last().source = table;
                    out.last().item = rowText(m, rowOf(m));
                }
                out << Control{QStringLiteral("%1 row's menu of %2").arg(which, cls), tableKey + QStringLiteral("|%1|menu").arg(which),
                               [table = QPointer<ActionTable>(table), rowOf] {
                                   if (!table || !table->model() || table->model()->rowCount() == 0)
                                       return;
                                   const QModelIndex at = table->model()->index(rowOf(table->model()), 0);
                                   table->scrollTo(at);
                                   emit table->menuRequested(at, table->menuPoint(at));
                               }};
                out.last().source = table;
                out.last().item = rowText(m, rowOf(m));
            }
            continue;
        }
        if (auto* rows = qobject_cast<PaintedRows*>(w)) {
            // The first and the last row's buttons (a row that opens shows
            // more of them: the next round presses those).
            if (rows->rows() == 0)
                continue;
            for (const bool last : {false, true}) {
                if (last && rows->rows() < 2)
                    break;
                const QString which = last ? QStringLiteral("last") : QStringLiteral("first");
                const QList<PaintedRows::Part> parts = rows->parts(last ? rows->rows() - 1 : 0);
                for (int i = 0; i < parts.size(); ++i) {
                    const PaintedRows::Part& part = parts.at(i);
                    if (!part.pressable || !part.enabled || notPressed(part.name))
                        continue;
                    out << Control{QStringLiteral("%1 row's \"%2\" of %3").arg(which, nameOf(part.name), cls),
                                   cls + QStringLiteral("|row|%1|").arg(which) + part.name.left(60),
                                   [rows = QPointer<PaintedRows>(rows), name = part.name, last] {
                                       if (!rows || rows->rows() == 0)
                                           return;
                                       const int row = last ? rows->rows() - 1 : 0;
                                       if (const int at = rows->partNamed(row, name); at >= 0)
                                           rows->press(row, at);
                                   }};
                    out.last().source = rows;
                    for (const PaintedRows::Part& p : parts)
                        out.last().item += p.name.left(200) + QLatin1Char('|');
                }
            }
            continue;
        }
        if (auto* painted = dynamic_cast<PaintedItems*>(w); painted && painted->paintedCount() > 0) {
            // The first and the last painted item's actions (a card, a row
            // drawn by a list).
            for (const bool last : {false, true}) {
                if (last && painted->paintedCount() < 2)
                    break;
                const QString which = last ? QStringLiteral("last") : QStringLiteral("first");
                const PaintedItems::Item item = painted->paintedItem(last ? painted->paintedCount() - 1 : 0);
                if (!item.enabled || notPressed(item.name))
                    continue;
                for (const QString& action : item.actions) {
                    if (action != QAccessibleActionInterface::pressAction()
                        && action != QAccessibleActionInterface::toggleAction()
                        && action != QAccessibleActionInterface::showMenuAction())
                        continue;
                    out << Control{QStringLiteral("%1 item's %2 of %3").arg(which, action, cls),
                                   cls + QStringLiteral("|painted|%1|").arg(which) + action,
                                   [w = QPointer<QWidget>(w), painted, action, last] {
                                       if (w && painted->paintedCount() > 0)
                                           painted->paintedAction(last ? painted->paintedCount() - 1 : 0, action);
                                   }};
                    out.last().source = w;
                    out.last().item = item.name.left(400);
                }
            }
            continue;
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(w);
            v && v->model() && !qobject_cast<QHeaderView*>(w) && !insideCombo(w)) {
            // A list of Qt's own views: its first and last row clicked and
            // activated.
            const int n = v->model()->rowCount(v->rootIndex());
            const QString viewKey = cls + QStringLiteral("|view|") + QString::fromLatin1(v->model()->metaObject()->className());
            for (const bool last : {false, true}) {
                if (n == 0 || (last && n < 2))
                    break;
                const QString which = last ? QStringLiteral("last") : QStringLiteral("first");
                out << Control{QStringLiteral("%1 row of %2").arg(which, cls), viewKey + QLatin1Char('|') + which,
                               [v = QPointer<QAbstractItemView>(v), last] {
                                   if (v)
                                       pressViewRow(v, last);
                               }};
                out.last().source = v;
                out.last().item = rowText(v->model(), last ? n - 1 : 0, v->rootIndex());
            }
        }
    }
    return out;
}

QList<BoxKind>& boxKinds()
{
    static QList<BoxKind> kinds{BoxKind{
        QStringLiteral("LogBox"),
        [](const QWidget* w) { return qobject_cast<const LogBox*>(w) != nullptr; },
        [](const QWidget* w) { return static_cast<const LogBox*>(w)->text(); },
        [](QWidget* w) { static_cast<LogBox*>(w)->selectAll(); },
        [](const QWidget* w) { return static_cast<const LogBox*>(w)->selectedText(); },
    }};
    return kinds;
}

// Where the keyboard reaches `box`: the widget its focus is handed to, else
// its first shown child that takes focus (the view inside it), else the box.
QWidget* keyTargetOf(QWidget* box)
{
    QWidget* at = box;
    while (at->focusProxy())
        at = at->focusProxy();
    if (at->focusPolicy() != Qt::NoFocus)
        return at;
    for (QWidget* child : box->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(box))
            return child;
    return box;
}

// A key typed on `w`: pressed, then released.
void typeKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    const QPointer<QWidget> alive(w);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

// A field's name for a problem: where it is, and what it is called.
QString fieldName(const QLineEdit* f)
{
    QString called = f->accessibleName();
    if (called.trimmed().isEmpty())
        called = f->placeholderText();
    return placeOf(f) + QStringLiteral(" \"") + nameOf(called) + QLatin1Char('"');
}

// The walk of one screen.
class Sweeper {
public:
    Sweeper(const QString& screen, lp::Platform& platform, const Limits& limits, Outcome& out)
        : m_screen(screen), m_platform(platform), m_limits(limits), m_out(out), m_watch(platform.server())
    {
        // The screen's own start: the heap hands back what earlier screens
        // freed, and the peak drops to what is resident then; each step's
        // figure is the peak since, over it (as the other benches count a
        // case), whatever ran before.
        m_platform.server().clearJournal();
        bench::resetPeak();
        m_startMiB = bench::statusMiB("VmHWM");
        m_platform.takeElisions();
        m_served = m_platform.longTextsServed();
    }

    void run();

private:
    // A fault found at the current step; one found before (the same holder
    // read again after another press) is told once, at its first step.
    void problem(const QString& what) { problem(what, m_path.isEmpty() ? QStringLiteral("load") : m_path); }
    void problem(const QString& what, const QString& step)
    {
        if (m_seen.contains(what))
            return;
        m_seen.insert(what);
        m_out.problems << step + QStringLiteral(": ") + what;
    }
    // A problem about time (Outcome::slow).
    void slowProblem(const QString& what)
    {
        const qsizetype before = m_out.problems.size();
        problem(what);
        if (m_out.problems.size() > before)
            m_out.slow << m_out.problems.last();
    }
    // `step` after the current path.
    QString then(const QString& step) const { return m_path.isEmpty() ? step : m_path + QStringLiteral(" › ") + step; }
    void check(const QString& what, const QString& text, const QWidget* w, qsizetype most = kSweepHeld);
    void checkBox(const QString& what, const QTextDocument* doc, const QWidget* w);
    void checkBoxText(const QString& what, const QString& text, const QWidget* w);
    void walk(QWidget* top);
    void read(QWidget* top);
    void readAccessible(QAccessibleInterface* iface, const QWidget* top, int* budget, qint64* worstNs, qint64* allNs,
                        int depth);
    void checkSheet(PGSheet* sheet);
    // What nothing may lose in `top`: each field filled with a server's
    // text, edited at its end, and each box of a whole text, selected whole
    // (each once for what it was filled with), as a timed step of its own.
    void checkLoss(QWidget* top);
    // Types at the end of `field`; false when it was edited before for the
    // text it holds.
    bool editAtEnd(QLineEdit* field);
    bool copyWhole(QWidget* box, const BoxKind& kind);
    void record(const QString& step, qint64 stallMs, qint64 ms);
    // Presses `controls` of the window `root` one after the other; `reopen`
    // opens the window afresh for each after the first (null: it stays).
    void pressEach(QWidget* root, int depth, const std::function<QWidget*()>& reopen);
    // Walks each window opened since `before`, and at `depth` below the
    // limit presses their controls, each from a fresh opening by `again`
    // (false: the control that opened them is no longer there as it was).
    void visitOpened(const QList<QPointer<QWidget>>& before, int depth, const std::function<bool()>& again);

    QString m_screen;
    lp::Platform& m_platform;
    Limits m_limits;
    Outcome& m_out;
    StallWatch m_watch;
    double m_startMiB = 0;
    int m_served = 0; // the platform's count of lengthened texts at the last step's end
    QString m_path;
    QSet<QString> m_seen;
    // The fields edited and the boxes selected, with the text each held then.
    QHash<const QObject*, std::pair<QPointer<QObject>, QString>> m_lossChecked;
};

void Sweeper::record(const QString& step, qint64 stallMs, qint64 ms)
{
    // A request of the step that sent a server's text back cut.
    for (const QString& request : m_platform.takeElisions())
        problem(QStringLiteral("a request sent a server's text with an elision nobody typed: %1").arg(request), step);
    // The platform keeps every request it was sent, for tests to read; the
    // sweep reads none, and the requests that send long texts back are not
    // the client's memory.
    m_platform.server().clearJournal();
    const double peak = bench::statusMiB("VmHWM") - m_startMiB;
    double kept = -1;
    if (m_limits.kept) {
        malloc_trim(0);
        kept = bench::statusMiB("VmRSS") - m_startMiB;
    }
    const int served = m_platform.longTextsServed();
    m_out.steps << Step{m_screen, step, stallMs, ms, peak, kept, served - m_served};
    m_served = served;
    const qint64 most = m_limits.stallMs * buildSlowness();
    if (stallMs > most) {
        // Each stall told at its step (problem() tells a repeated text once).
        m_out.problems << QStringLiteral("%1: the event loop stalled %2 ms (at most %3)").arg(step).arg(stallMs).arg(most);
        m_out.slow << m_out.problems.last();
    }
}

void Sweeper::check(const QString& what, const QString& text, const QWidget* w, qsizetype most)
{
    if (text.size() > most)
        problem(QStringLiteral("%1 of %2 characters (at most %3): %4").arg(what).arg(text.size()).arg(most).arg(placeOf(w)));
    else if (text.size() >= 2 * Text::ShownEnd && text.contains(QChar(0x2026)))
        ++m_out.cut;
}

void Sweeper::checkBox(const QString& what, const QTextDocument* doc, const QWidget* w)
{
    if (!doc)
        return;
    if (doc->characterCount() <= kSweepHeld + 1) {
        // A box that scrolls shows its text whole, not cut to its two ends.
        auto* area = qobject_cast<const QAbstractScrollArea*>(w);
        const QString text = doc->toPlainText();
        if (area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && text.size() == kSweepHeld
            && text.at(Text::ShownEnd) == QChar(0x2026))
            problem(QStringLiteral("%1 cut to its two ends (it scrolls, so it shows its text whole): %2").arg(what, placeOf(w)));
        return;
    }
    if (doc->blockCount() > kSweepBoxLines)
        problem(QStringLiteral("%1 of %2 lines (at most %3): %4").arg(what).arg(doc->blockCount()).arg(kSweepBoxLines).arg(placeOf(w)));
    qsizetype longest = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        longest = std::max<qsizetype>(longest, b.length() - 1);
    if (longest > kSweepBoxLine)
        problem(QStringLiteral("%1 with a line of %2 characters (at most %3): %4").arg(what).arg(longest).arg(kSweepBoxLine).arg(placeOf(w)));
    else
        ++m_out.cut;
}

// A box that shows a text whole, scrolling both ways: bounded per line and by
// its count of lines, and never cut to its two ends (a selection of it is
// copied as it shows).
void Sweeper::checkBoxText(const QString& what, const QString& text, const QWidget* w)
{
    if (text.size() <= kSweepHeld) {
        if (text.size() == kSweepHeld && text.at(Text::ShownEnd) == QChar(0x2026))
            problem(QStringLiteral("%1 cut to its two ends (it shows its text whole): %2").arg(what, placeOf(w)));
        return;
    }
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    qsizetype longest = 0;
    for (QStringView line : lines)
        longest = std::max(longest, line.size());
    if (lines.size() > kSweepBoxLines)
        problem(QStringLiteral("%1 of %2 lines (at most %3): %4").arg(what).arg(lines.size()).arg(kSweepBoxLines).arg(placeOf(w)));
    if (longest > kSweepBoxLine)
        problem(QStringLiteral("%1 with a line of %2 characters (at most %3): %4").arg(what).arg(longest).arg(kSweepBoxLine).arg(placeOf(w)));
    else
        ++m_out.cut;
}

// Every text the widgets of `top` hold.
void Sweeper::walk(QWidget* top)
{
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : std::as_const(all)) {
        if (insideFileDialog(w))
            continue;
        if (w->isWindow())
            check(QStringLiteral("a window title"), w->windowTitle(), w);
        check(QStringLiteral("a tooltip"), w->toolTip(), w, kSweepTip);
        check(QStringLiteral("an accessible name"), w->accessibleName(), w);
        check(QStringLiteral("an accessible description"), w->accessibleDescription(), w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (inScrollBox(l))
                checkBoxText(QStringLiteral("a label in a box that scrolls both ways"), l->text(), w);
            else
                check(QStringLiteral("a label"), l->text(), w);
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            check(QStringLiteral("a button"), b->text(), w);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            check(QStringLiteral("a placeholder"), e->placeholderText(), w);
            // A field holds the whole text it was filled with, up to what
            // it can hold (what it costs shows in the steps' stalls).
            check(QStringLiteral("a field's value"), e->text(), w, std::max<qsizetype>(kSweepHeld, e->maxLength()));
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            check(QStringLiteral("a placeholder"), e->placeholderText(), w);
            checkBox(QStringLiteral("a text editor"), e->document(), w);
        }
        if (auto* e = qobject_cast<QTextEdit*>(w)) {
            check(QStringLiteral("a placeholder"), e->placeholderText(), w);
            checkBox(QStringLiteral("a text box"), e->document(), w);
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            check(QStringLiteral("a message box's text"), box->text(), w);
            check(QStringLiteral("a message box's informative text"), box->informativeText(), w);
            check(QStringLiteral("a message box's detailed text"), box->detailedText(), w);
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            check(QStringLiteral("a combo's shown text"), c->currentText(), w);
            for (int i = 0; i < std::min(c->count(), 200); ++i)
                check(QStringLiteral("a list item"), c->itemText(i), w);
        }
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) {
                check(QStringLiteral("a tab"), t->tabText(i), w);
                check(QStringLiteral("a tab's tooltip"), t->tabToolTip(i), w, kSweepTip);
            }
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && v->isVisible() && !qobject_cast<QHeaderView*>(w)) {
            // The rows in view (the first 200 when the view is not laid out),
            // where Qt's own delegate draws them: it lays out the whole of a
            // row's text to elide it. The kit's tables draw a slice of it
            // (their cost shows in the steps' stalls, their reading in the
            // accessibility tree).
            QAbstractItemModel* m = v->model();
            const QModelIndex first = v->indexAt(QPoint(1, 1));
            const int from = first.isValid() ? first.row() : 0;
            const QModelIndex last = v->indexAt(QPoint(1, v->viewport()->height() - 2));
            const int to = std::min(m->rowCount() - 1, last.isValid() ? last.row() : from + 199);
            for (int r = from; r <= to; ++r)
                for (int c = 0; c < std::min(m->columnCount(), 40); ++c) {
                    const QModelIndex at = m->index(r, c);
                    if (!plainDelegate(v->itemDelegateForIndex(at)))
                        continue;
                    check(QStringLiteral("an item view's row"), at.data(Qt::DisplayRole).toString(), w);
                    check(QStringLiteral("an item view's row tooltip"), at.data(Qt::ToolTipRole).toString(), w, kSweepTip);
                }
        }
        for (QAction* a : w->actions()) {
            check(QStringLiteral("a menu item"), a->text(), w);
            check(QStringLiteral("a menu item's tooltip"), a->toolTip(), w, kSweepTip);
            // A submenu's items (its menu need not be a child of this one).
            if (QMenu* sub = a->menu(); sub && sub != w)
                for (QAction* item : sub->actions()) {
                    check(QStringLiteral("a submenu's item"), item->text(), sub);
                    check(QStringLiteral("a submenu item's tooltip"), item->toolTip(), sub, kSweepTip);
                }
        }
        // How long the lists are (the wide form's rows did reach the views).
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && !qobject_cast<QHeaderView*>(w))
            m_out.widest = std::max(m_out.widest, v->model()->rowCount(v->rootIndex()));
        else if (auto* rows = qobject_cast<PaintedRows*>(w))
            m_out.widest = std::max(m_out.widest, rows->rows());
        else if (auto* scrolled = qobject_cast<ScrollRows*>(w))
            m_out.widest = std::max(m_out.widest, scrolled->rows()); // all its rows, not those in view
        else if (auto* painted = dynamic_cast<PaintedItems*>(w))
            m_out.widest = std::max(m_out.widest, painted->paintedTable().rows > 0 ? painted->paintedTable().rows
                                                                                  : painted->paintedCount());
    }
}

// A screen reader's full read of `top`: every interface's name,
// description, text and value, timed one interface at a time (each is a
// round trip of its own that the window must answer); the step's stall is
// the slowest.
void Sweeper::read(QWidget* top)
{
    int budget = 4000;
    qint64 worstNs = 0;
    qint64 allNs = 0;
    readAccessible(QAccessible::queryAccessibleInterface(top), top, &budget, &worstNs, &allNs, 0);
    record(then(QStringLiteral("read")), worstNs / 1000000, allNs / 1000000);
}

void Sweeper::readAccessible(QAccessibleInterface* iface, const QWidget* top, int* budget, qint64* worstNs,
                             qint64* allNs, int depth)
{
    if (!iface || !iface->isValid() || --*budget < 0 || depth > 60)
        return;
    QElapsedTimer clock;
    clock.start();
    const QString name = iface->text(QAccessible::Name);
    const QString description = iface->text(QAccessible::Description);
    qsizetype chars = 0;
    QString text;
    if (QAccessibleTextInterface* t = iface->textInterface()) {
        chars = t->characterCount();
        text = t->text(0, int(std::min<qsizetype>(chars, 4 * kSweepHeld)));
    }
    QString value;
    if (QAccessibleValueInterface* v = iface->valueInterface())
        value = v->currentValue().toString();
    QList<QAccessibleInterface*> children;
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        children << iface->child(i);
    *worstNs = std::max(*worstNs, clock.nsecsElapsed());
    *allNs += clock.nsecsElapsed();

    // Where it is: its own widget, or the widget of the nearest interface up
    // that has one (a painted item, a cell).
    const QWidget* at = nullptr;
    for (QAccessibleInterface* up = iface; up && !at; up = up->parent())
        if (QObject* o = up->object(); o && o->isWidgetType())
            at = static_cast<const QWidget*>(o);
    if (!at)
        at = top;
    const QString what = iface->object() ? QStringLiteral("an accessible %1") : QStringLiteral("a painted item's accessible %1");
    check(what.arg(QStringLiteral("name")), name, at);
    // Without a description of its own a widget is described by its tooltip,
    // which holds up to the tooltip's bound.
    const bool tip = iface->object() == at && description == at->toolTip();
    check(what.arg(QStringLiteral("description")), description, at, tip ? kSweepTip : kSweepHeld);
    // A text box that scrolls is bounded by its lines (see checkBox()), a
    // field by its value (see walk()).
    const bool box = qobject_cast<const QPlainTextEdit*>(at) || qobject_cast<const QTextEdit*>(at)
                     || qobject_cast<const QLineEdit*>(at);
    if (!box && chars > kSweepHeld)
        problem(QStringLiteral("%1 of %2 characters (at most %3): %4")
                    .arg(what.arg(QStringLiteral("text")))
                    .arg(chars)
                    .arg(kSweepHeld)
                    .arg(placeOf(at)));
    check(what.arg(QStringLiteral("value")), value, at);
    for (QAccessibleInterface* child : std::as_const(children))
        readAccessible(child, top, budget, worstNs, allNs, depth + 1);
}

// A sheet keeps what it shows inside its frame: each shown child inside the
// sheet, the content no wider than the scroll view it scrolls in (it scrolls
// up and down only), and its buttons inside the window it covers.
void Sweeper::checkSheet(PGSheet* sheet)
{
    const QRect frame = sheet->rect();
    QScrollArea* scroll = sheet->scrollArea();
    QWidget* content = scroll ? scroll->widget() : nullptr;
    QWidget* viewport = scroll ? scroll->viewport() : nullptr;
    const auto placed = [&](QWidget* w) {
        return placeOf(w) + QStringLiteral(" at %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
    };
    // The outermost widget that spills is told, not each of its children.
    QList<QWidget*> told;
    const auto tell = [&](QWidget* w, const QString& what) {
        problem(what);
        told << w;
    };
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(sheet) || w->width() <= 0 || w->height() <= 0 || w->isWindow())
            continue;
        if (std::any_of(told.begin(), told.end(), [w](QWidget* t) { return t->isAncestorOf(w); }))
            continue;
        if (content && content->isAncestorOf(w)) {
            // The content and what it holds: across within the view's width.
            const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
            if (r.left() < -1 || r.right() > viewport->width() + 1)
                tell(w, QStringLiteral("a sheet's content %1 reaches %2 px across a view of %3: %4")
                            .arg(r.left())
                            .arg(r.right() + 1)
                            .arg(viewport->width())
                            .arg(placed(w)));
            continue;
        }
        const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
        if (!frame.adjusted(-1, -1, 1, 1).contains(r))
            tell(w, QStringLiteral("a sheet's child reaches outside the sheet (%1x%2): %3")
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(placed(w)));
    }
    // Its buttons inside the window it covers (or the screen without one).
    QWidget* covered = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    QRect room = covered ? covered->frameGeometry() : QRect();
    if (room.isEmpty() && sheet->screen())
        room = sheet->screen()->availableGeometry();
    const QRect sheetRect(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
    for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(sheet))
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (content && content->isAncestorOf(b))
            continue; // scrolls into view
        if (!room.adjusted(-1, -1, 1, 1).contains(r) || !sheetRect.adjusted(-1, -1, 1, 1).contains(r))
            problem(QStringLiteral("a sheet's button %1 at %2,%3 %4x%5 outside the window %6,%7 %8x%9 or the sheet")
                        .arg(nameOf(b))
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .arg(room.x())
                        .arg(room.y())
                        .arg(room.width())
                        .arg(room.height()));
    }
}

// Nothing is lost in `top`: see checkLoss() in the class.
void Sweeper::checkLoss(QWidget* top)
{
    if (!top)
        return;
    // Each holder once for what it holds (a field edited, a box selected,
    // is not checked again until it is filled anew).
    const auto fresh = [this](QObject* o, const QString& text) {
        auto it = m_lossChecked.find(o);
        if (it != m_lossChecked.end() && it->first == o && it->second == text)
            return false;
        m_lossChecked.insert(o, {QPointer<QObject>(o), text});
        return true;
    };
    QList<QPointer<QLineEdit>> fields;
    QList<std::pair<QPointer<QWidget>, const BoxKind*>> boxes;
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : std::as_const(all)) {
        if (!w->isVisible() || insideFileDialog(w))
            continue;
        if (auto* f = qobject_cast<QLineEdit*>(w); f && f->isEnabled()) {
            const QString whole = FieldText::filledText(f);
            if (!whole.isEmpty() && fresh(f, whole))
                fields << f;
        }
        for (const BoxKind& kind : boxKinds())
            if (kind.is(w)) {
                const QString text = kind.text(w);
                if (!text.isEmpty() && fresh(w, text))
                    boxes << std::pair{QPointer<QWidget>(w), &kind};
                break;
            }
    }
    if (fields.isEmpty() && boxes.isEmpty())
        return;
    m_watch.begin();
    for (const QPointer<QLineEdit>& f : std::as_const(fields))
        if (f && f->isVisible() && f->isEnabled())
            m_out.edited += editAtEnd(f) ? 1 : 0;
    for (const auto& [box, kind] : std::as_const(boxes))
        if (box && box->isVisible())
            m_out.copied += copyWhole(box, *kind) ? 1 : 0;
    settle();
    const qint64 stall = m_watch.endMs();
    record(then(QStringLiteral("type at the end of %1 fields, select all in %2 boxes").arg(fields.size()).arg(boxes.size())),
           stall, m_watch.tookMs());
}

// End, then one character, as a user types them. The edit stays: a later
// press of the form's Save sends it (and the platform tells whether what it
// sends is cut).
bool Sweeper::editAtEnd(QLineEdit* field)
{
    const QString filled = FieldText::filledText(field);
    // What it holds before the typing: the whole filled text, or what the
    // screen typed into it already.
    const QString whole = FieldText::edited(field) ? FieldText::value(field) : filled;
    // A character the field's own rule takes (a number's field takes a digit).
    const bool digits = !whole.isEmpty() && whole.back().isDigit();
    const QString typed = digits ? QStringLiteral("7") : QStringLiteral("x");
    const QPointer<QLineEdit> f(field);
    typeKey(field, Qt::Key_End);
    if (f)
        typeKey(field, digits ? Qt::Key_7 : Qt::Key_X, Qt::NoModifier, typed);
    if (!f)
        return false;
    const QString value = FieldText::value(f);
    const bool readOnly = f->isReadOnly();
    // Whole and then what was typed; or, read-only, the whole text; or,
    // longer than the field holds, the whole text replaced by the typing; or
    // a field exactly full, which takes no more.
    if (value == whole + typed || (readOnly && value == whole) || (whole.size() > f->maxLength() && value == typed)
        || (!readOnly && whole.size() == f->maxLength() && value == whole))
        return true;
    QString outcome;
    if (value == whole)
        outcome = QStringLiteral("stays as it was, yet it is not read-only (typing is lost)");
    else if (readOnly)
        outcome = QStringLiteral("is read-only and gives %1 characters, not its whole text").arg(value.size());
    else
        outcome = QStringLiteral("gives %1 characters, not the whole text and \"%2\"%3")
                      .arg(value.size())
                      .arg(typed)
                      .arg(value.contains(QChar(0x2026)) && !whole.contains(QChar(0x2026))
                               ? QStringLiteral(" (a slice with an elision)")
                               : QString());
    // Short texts are told as they are: what was lost shows.
    if (whole.size() <= 60 && value.size() <= 60)
        outcome += QStringLiteral(" (\"%1\" became \"%2\")").arg(whole, value);
    problem(QStringLiteral("a field filled with a server's text of %1 characters (holds at most %2), typed \"%3\" at its "
                           "end, %4: %5")
                .arg(filled.size())
                .arg(f->maxLength())
                .arg(typed, outcome, fieldName(f)));
    return true;
}

// Ctrl+A where the keyboard reaches the box, then the box's own select-all:
// each time the selection is the whole text.
bool Sweeper::copyWhole(QWidget* box, const BoxKind& kind)
{
    // A log box whose text is partly masked takes no selection by design:
    // nothing of it can be copied, so nothing can be lost.
    if (auto* log = qobject_cast<LogBox*>(box); log && !log->isSelectable())
        return true;
    const QPointer<QWidget> b(box);
    const QString whole = kind.text(box);
    QWidget* keys = keyTargetOf(box);
    const QString keysAt = placeOf(keys) + (keys->isEnabled() ? QString() : QStringLiteral(", disabled"));
    // A box that takes no selection at all (its text masked) is left to its
    // own select-all: the keyboard selects nothing in it by design.
    const QVariant flags = keys->property("textInteractionFlags");
    const bool selectable = !flags.isValid() || flags.value<Qt::TextInteractionFlags>() != Qt::NoTextInteraction;
    if (selectable)
        typeKey(keys, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    if (!b)
        return false;
    const QString byKey = selectable ? kind.selectedText(b) : whole;
    if (byKey != whole)
        problem(QStringLiteral("%1 of %2 characters gives %3 back on Ctrl+A (typed on %4) and copy, not its whole text: %5")
                    .arg(kind.name)
                    .arg(whole.size())
                    .arg(byKey.size())
                    .arg(keysAt, placeOf(b)));
    kind.selectAll(b);
    const QString bySelectAll = kind.selectedText(b);
    if (bySelectAll != whole)
        problem(QStringLiteral("%1 of %2 characters gives %3 back on select all and copy, not its whole text: %4")
                    .arg(kind.name)
                    .arg(whole.size())
                    .arg(bySelectAll.size())
                    .arg(placeOf(b)));
    return true;
}

void Sweeper::visitOpened(const QList<QPointer<QWidget>>& before, int depth, const std::function<bool()>& again)
{
    QList<QPointer<QWidget>> now;
    QStringList classes; // taken now: walking one window may let a later one go
    for (QWidget* o : opened(before)) {
        now << o;
        classes << QString::fromLatin1(o->metaObject()->className());
    }
    for (qsizetype k = 0; k < now.size(); ++k) {
        QPointer<QWidget> top = now.at(k);
        if (!top)
            continue;
        walk(top);
        read(top);
        if (auto* sheet = qobject_cast<PGSheet*>(top.data()))
            checkSheet(sheet);
        checkLoss(top);
        if (!top)
            continue;
        // A menu that a pop-up opens as its own (the pop-up is its parent)
        // is that pop-up's submenu: its items are pressed as a menu's
        // submenu items are, at the pop-up's depth.
        const QWidget* opener = top->parentWidget();
        const bool popupSubmenu = qobject_cast<QMenu*>(top.data()) && opener && opener->isWindow()
                                  && opener->windowType() == Qt::Popup && !qobject_cast<const QMenu*>(opener);
        if ((depth >= m_limits.pressDepth && !(popupSubmenu && depth <= m_limits.pressDepth))
            || qobject_cast<QComboBox*>(top->parentWidget()))
            continue;
        // Found again in a fresh opening by its class, and by how many
        // windows of its class opened before it (the windows come in no set
        // order).
        const QString key = classes.at(k);
        const auto sameClass = [key](QWidget* o) { return o && QString::fromLatin1(o->metaObject()->className()) == key; };
        const qsizetype nth = std::count(classes.begin(), classes.begin() + k, key);
        pressEach(top, depth + 1, [this, again, key, nth, sameClass]() -> QWidget* {
            const QList<QPointer<QWidget>> base = shownWindows();
            // A second try after a while: what a press left for later (an
            // action run once its popover has faded) may close the fresh
            // opening.
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (attempt > 0) {
                    QElapsedTimer wait;
                    wait.start();
                    while (wait.elapsed() < kSweepLaterMs * buildSlowness())
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    closeOpened(base);
                }
                if (!again())
                    return nullptr; // what opened it is gone, or no longer what it was
                settle();
                qsizetype seen = 0;
                for (QWidget* o : opened(base))
                    if (sameClass(o) && seen++ == nth)
                        return o;
            }
            // The same control, pressed again, does not open it again.
            if (!reopenExcused(m_screen, key))
                slowProblem(QStringLiteral("pressed again after it was closed, it did not open its %1 again").arg(key));
            return nullptr;
        });
    }
}

void Sweeper::pressEach(QWidget* root, int depth, const std::function<QWidget*()>& reopen)
{
    const QPointer<QWidget> first(root);
    const QString path = m_path;
    // What was shown before the window was opened (the window and what it
    // opens are closed after each control).
    QList<QPointer<QWidget>> base = shownWindows();
    if (reopen)
        base.removeAll(QPointer<QWidget>(root));
    // A window that stays (the screen) is pressed in rounds: a press may
    // show controls that were not there (a row that expands, a tab's page),
    // and the next round presses those.
    // A control is known by its key and how many controls of the same key
    // come before it: one that a reload made again is not pressed twice.
    QSet<QString> done;
    for (int round = 0; round < (reopen ? 1 : kSweepRounds) && first; ++round) {
        QList<Control> controls;
        QHash<QString, int> seen;
        for (const Control& c : controlsOf(first))
            if (!done.contains(c.key + QLatin1Char('#') + QString::number(seen[c.key]++)))
                controls << c;
        if (controls.isEmpty())
            break;
        seen.clear();
        for (const Control& c : std::as_const(controls))
            done.insert(c.key + QLatin1Char('#') + QString::number(seen[c.key]++));
        for (qsizetype j = 0; j < controls.size(); ++j) {
            QPointer<QWidget> at = first;
            Control control = controls.at(j);
            if (j > 0 && reopen) {
                closeOpened(base);
                at = reopen();
                if (!at)
                    break;
                // A fresh opening holds its fields as filled: they are
                // edited again, so that what its controls send is the edit.
                checkLoss(at);
                if (!at)
                    break;
                const QList<Control> fresh = controlsOf(at);
                auto same = std::find_if(fresh.begin(), fresh.end(), [&](const Control& c) { return c.key == control.key; });
                if (j < fresh.size() && fresh.at(j).key == control.key)
                    control = fresh.at(j);
                else if (same != fresh.end())
                    control = *same;
                else
                    continue;
            }
            if (!at)
                break;
            m_path = path.isEmpty() ? QStringLiteral("press ") + control.what
                                    : path + QStringLiteral(" › press ") + control.what;
            const QList<QPointer<QWidget>> before = shownWindows();
            m_watch.begin();
            control.press();
            settle();
            const qint64 stall = m_watch.endMs();
            record(m_path, stall, m_watch.tookMs());
            ++m_out.pressed;
            // A fresh opening of what this press opened: the window again,
            // then this control.
            const Control pressedOne = control;
            // It is pressed only where it is still there as it was (the
            // same key: a press may have changed it, or let it go).
            visitOpened(before, depth, [reopen, pressedOne, first]() -> bool {
                QWidget* again = reopen ? reopen() : first.data();
                if (!again)
                    return false;
                for (const Control& c : controlsOf(again))
                    // The same control; in a list, on the same row (a press may
                    // add a row, and the last one is another then).
                    if (c.key == pressedOne.key && (reopen || c.source == pressedOne.source) && c.item == pressedOne.item) {
                        // A switch or a segment that is on now: pressed
                        // again it turns off, or does nothing; neither opens.
                        if (auto* b = qobject_cast<const QAbstractButton*>(c.source); b && b->isCheckable() && b->isChecked())
                            return false;
                        c.press();
                        return true;
                    }
                return false;
            });
            closeOpened(reopen ? base : before);
            // What the press changed in the screen itself (an inline form, a
            // row that opened), read while it shows.
            if (!reopen && first) {
                walk(first->window());
                checkLoss(first->window());
            }
            m_path = path;
        }
    }
    if (reopen)
        closeOpened(base);
}

void Sweeper::run()
{
    const ShotEntry& entry = shotRegistry().at(m_screen);
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    ShotEnv env;
    env.platform = &m_platform;
    env.token = m_platform.issueToken(true);
    const QList<QPair<QString, QString>>& notLoading = screensNotLoading(m_limits.form);
    const bool excused = std::any_of(notLoading.begin(), notLoading.end(), [&](const auto& s) { return s.first == m_screen; });
    m_path = QStringLiteral("load");
    m_watch.begin();
    QPointer<QWidget> w = entry.make(env);
    m_out.built = w;
    // A screen known not to reach its ready state in this form is walked as
    // far as it got after a shorter wait: the full one would only idle.
    if (w)
        m_out.loaded = showShot(w, entry.size, env,
                                ShotWait{200, 400, (excused ? 5000 : 15000) * buildSlowness(), (excused ? 5000 : 30000) * buildSlowness()});
    const qint64 loadStall = m_watch.endMs();
    record(QStringLiteral("load"), loadStall, m_watch.tookMs());
    if (!w) {
        problem(QStringLiteral("not built"));
        return;
    }
    if (!m_out.loaded && !excused)
        slowProblem(QStringLiteral("did not reach its ready state"));

    m_path = QString();
    QList<QPointer<QWidget>> tops;
    for (QWidget* top : QApplication::topLevelWidgets())
        tops << top;
    for (const QPointer<QWidget>& top : std::as_const(tops))
        if (top && w && top->isVisible() && (!before.contains(top) || top == w->window())) {
            walk(top);
            m_path = top == w->window() ? QString() : QStringLiteral("opened at load");
            read(top);
            checkLoss(top);
        }
    m_path = QString();
    pressEach(w, 1, {});
    if (w) {
        // A press may have changed the screen (an inline form, a banner).
        m_path = QStringLiteral("after the presses");
        walk(w->window());
        read(w->window());
    }
    m_path = QString();

    delete w.data();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!before.contains(top))
            top->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_out.problems.removeDuplicates();
    m_out.slow.removeDuplicates();
}

class CancellingChooser : public FileChooser {
public:
    void chooseSave(const SaveRequest&, QObject*, std::function<void(const QString&)> done) override { done(QString()); }
};

} // namespace

int buildSlowness()
{
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#else
    return 1;
#endif
}

Outcome sweepScreen(const QString& name, lp::Platform& platform, const Limits& limits)
{
    Outcome out;
    Sweeper(name, platform, limits, out).run();
    return out;
}

void prepareSweep()
{
    static CancellingChooser chooser;
    UrlOpener::install([](const QUrl&) { return true; });
    Clipboard::install([](const QString&) {});
    FileChooser::install(&chooser);
}

QString formName(Form form)
{
    return form == Form::Wide ? QStringLiteral("wide") : QStringLiteral("long");
}

std::optional<Form> formNamed(const QString& name)
{
    if (name == QLatin1String("long"))
        return Form::Long;
    if (name == QLatin1String("wide"))
        return Form::Wide;
    return std::nullopt;
}

void useForm(lp::Platform& platform, Form form, qsizetype later, int full)
{
    if (form == Form::Long) {
        platform.setWideLists(0);
        platform.setLongTexts(qsizetype(1) << 20, later, full);
    } else {
        platform.setLongTexts(0);
        platform.setWideLists(kWideRows);
    }
}

void addBoxKind(const BoxKind& kind)
{
    boxKinds() << kind;
}

const QList<QPair<QString, QString>>& screensNotLoading(Form form)
{
    // In the wide form every screen loads: one that does not is a fault.
    static const QList<QPair<QString, QString>> wide;
    if (form == Form::Wide)
        return wide;
    static const QList<QPair<QString, QString>> screens{
        {QStringLiteral("create-region"),
         QStringLiteral("the branches are read by the repository's name, which is part of the request's path: a "
                        "repository named with a mebibyte has none, and the menu offers its default branch alone")},
        {QStringLiteral("storage-preview"),
         QStringLiteral("the preview is read by the file's name, which is part of the request's path: the platform "
                        "has no file of the lengthened name")},
    };
    return screens;
}

const QList<QPair<QString, QString>>& controlsNotPressed()
{
    static const QList<QPair<QString, QString>> controls = [] {
        QList<QPair<QString, QString>> out = notPressedNames();
        out << QPair{QStringLiteral("the controls of a file dialog"),
                     QStringLiteral("Qt's own dialog browses the local disk, not the server's texts")};
        out << QPair{QStringLiteral("a submenu (its items are pressed)"),
                     QStringLiteral("opening it runs nothing")};
        out << QPair{QStringLiteral("a combo's items"),
                     QStringLiteral("its list is opened and read; picking an item is a filter or a choice the walk does not need")};
        return out;
    }();
    return controls;
}

} // namespace sweep
