// Every screen the screenshot tool renders, built against the local platform
// in its long-text form (every text the server chooses is a mebibyte long),
// and every window that a press on the screen opens: a sheet, a question, a
// dialog, a row's menu and what its items open. No text a widget holds (a
// label, a button, a window title, a placeholder, a tooltip, a message box's
// texts, a menu item, a list item, an accessible name) may be longer than
// the kit's bound: Qt lays out, wraps and reads aloud the whole of what it
// holds, and a mebibyte froze the window for seconds. A freeze shows as the
// test's time-out.
// New screens join by registering with the screenshot tool.
#include "Platform.h"
#include "Screens.h"
#include "core/Call.h"
#include "core/Config.h"
#include "core/Text.h"
#include "core/UrlOpener.h"
#include "kit/ActionTable.h"
#include "kit/Clipboard.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr qsizetype kScreenBoundsLong = qsizetype(1) << 20;
// What a widget holds of a text it was handed.
constexpr qsizetype kScreenBoundsHeld = ShownText::HeldMost;
// A tooltip shows at most eight lines' worth of its text, escaped as markup
// where it must be (an escape is at most six characters).
constexpr qsizetype kScreenBoundsTip = 6 * (8 * Text::ShownEnd + 1) + 64;

QString placeOf(const QWidget* w)
{
    QStringList chain;
    const QWidget* at = w;
    for (int i = 0; at && i < 3; ++i, at = at->parentWidget())
        chain << QString::fromLatin1(at->metaObject()->className())
                     + (at->objectName().isEmpty() ? QString() : QLatin1Char('#') + at->objectName());
    return chain.join(QLatin1String(" in "));
}

struct Sweep {
    QStringList problems;
    int cut = 0; // texts held cut: the long texts did reach the widgets
    void check(const QString& what, const QString& text, const QWidget* w, qsizetype most = kScreenBoundsHeld)
    {
        if (text.size() > most)
            problems << QStringLiteral("%1 of %2 characters (at most %3): %4")
                            .arg(what)
                            .arg(text.size())
                            .arg(most)
                            .arg(placeOf(w));
        else if (text.size() >= 2 * Text::ShownEnd && text.contains(QChar(0x2026)))
            ++cut;
    }
};

// The names and descriptions assistive technology reads, from `iface` down
// (at most `budget` interfaces: a long table is read from its top).
void walkAccessible(QAccessibleInterface* iface, Sweep* s, const QWidget* top, int* budget, int depth = 0)
{
    if (!iface || !iface->isValid() || --*budget < 0 || depth > 60)
        return;
    // Where it is: its own widget, or the widget of the nearest interface up
    // that has one (a painted item, a cell).
    const QWidget* at = nullptr;
    for (QAccessibleInterface* up = iface; up && !at; up = up->parent())
        if (QObject* o = up->object(); o && o->isWidgetType())
            at = static_cast<const QWidget*>(o);
    const QString what = iface->object() ? QStringLiteral("an accessible %1") : QStringLiteral("a painted item's accessible %1");
    s->check(what.arg(QStringLiteral("name")), iface->text(QAccessible::Name), at ? at : top);
    // Without a description of its own a widget is described by its tooltip,
    // which holds up to the tooltip's bound.
    const QString description = iface->text(QAccessible::Description);
    const bool tip = iface->object() == at && at && description == at->toolTip();
    s->check(what.arg(QStringLiteral("description")), description, at ? at : top,
             tip ? kScreenBoundsTip : kScreenBoundsHeld);
    const int n = iface->childCount();
    for (int i = 0; i < n; ++i)
        walkAccessible(iface->child(i), s, top, budget, depth + 1);
}

void walk(QWidget* top, Sweep* s)
{
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : std::as_const(all)) {
        if (w->isWindow())
            s->check(QStringLiteral("a window title"), w->windowTitle(), w);
        s->check(QStringLiteral("a tooltip"), w->toolTip(), w, kScreenBoundsTip);
        s->check(QStringLiteral("an accessible name"), w->accessibleName(), w);
        s->check(QStringLiteral("an accessible description"), w->accessibleDescription(), w);
        if (auto* l = qobject_cast<QLabel*>(w))
            s->check(QStringLiteral("a label"), l->text(), w);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            s->check(QStringLiteral("a button"), b->text(), w);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            s->check(QStringLiteral("a placeholder"), e->placeholderText(), w);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            s->check(QStringLiteral("a placeholder"), e->placeholderText(), w);
        if (auto* e = qobject_cast<QTextEdit*>(w))
            s->check(QStringLiteral("a placeholder"), e->placeholderText(), w);
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            s->check(QStringLiteral("a message box's text"), box->text(), w);
            s->check(QStringLiteral("a message box's informative text"), box->informativeText(), w);
            s->check(QStringLiteral("a message box's detailed text"), box->detailedText(), w);
        }
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < std::min(c->count(), 200); ++i)
                s->check(QStringLiteral("a list item"), c->itemText(i), w);
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                s->check(QStringLiteral("a tab"), t->tabText(i), w);
        for (QAction* a : w->actions()) {
            s->check(QStringLiteral("a menu item"), a->text(), w);
            s->check(QStringLiteral("a menu item's tooltip"), a->toolTip(), w, kScreenBoundsTip);
        }
    }
    int budget = 4000;
    walkAccessible(QAccessible::queryAccessibleInterface(top), s, top, &budget);
}

// Lets what a press started run: until no request of a shown window has been
// in flight for a moment (a reply may start the next request), or two
// seconds.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    QTimer tick;
    tick.start(10);
    while (quiet.elapsed() < 60 && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->findChildren<Call*>().isEmpty()) {
                quiet.restart();
                break;
            }
    }
    QCoreApplication::processEvents();
    settleLayouts();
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

// Closes what a press opened: a dialog by its cancel path, anything else by
// closing it.
void closeOpened(const QList<QPointer<QWidget>>& before)
{
    for (int round = 0; round < 4; ++round) {
        const QList<QWidget*> now = opened(before);
        if (now.isEmpty())
            break;
        for (QWidget* top : now) {
            if (auto* d = qobject_cast<QDialog*>(top))
                d->reject();
            else
                top->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QList<QPointer<QWidget>> shownWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            out << top;
    return out;
}

// One thing on the screen that may open a window.
struct Opener {
    QString key;                // the same control on another shot of the screen is pressed once
    std::function<void()> press;
};

bool pops(const QAbstractButton* b)
{
    if (auto* p = qobject_cast<const QPushButton*>(b))
        return p->menu();
    if (auto* t = qobject_cast<const QToolButton*>(b))
        return t->menu() || t->popupMode() == QToolButton::InstantPopup;
    return false;
}

QList<Opener> openers(QWidget* screen)
{
    QList<Opener> out;
    const QString screenClass = QString::fromLatin1(screen->metaObject()->className());
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(screen) || !b->isEnabled() || b->isCheckable() || pops(b))
            continue;
        const QString key = screenClass + QLatin1Char('|') + QString::fromLatin1(b->metaObject()->className())
                            + QLatin1Char('|') + b->text().left(60) + QLatin1Char('|') + b->accessibleName().left(60)
                            + QLatin1Char('|') + b->toolTip().left(60);
        out << Opener{key, [b = QPointer<QAbstractButton>(b)] {
                          if (b && b->isVisible() && b->isEnabled())
                              b->click();
                      }};
    }
    for (ActionTable* t : screen->findChildren<ActionTable*>()) {
        QAbstractItemModel* m = t->model();
        if (!t->isVisibleTo(screen) || !m || m->rowCount() == 0)
            continue;
        const QString tableKey = screenClass + QStringLiteral("|table|") + QString::fromLatin1(m->metaObject()->className());
        for (int c = 0; c < m->columnCount(); ++c) {
            const QPersistentModelIndex at = m->index(0, c);
            if (!at.data(ActionTable::ActionRole).isValid())
                continue;
            out << Opener{tableKey + QStringLiteral("|cell|%1").arg(c), [t = QPointer<ActionTable>(t), at] {
                              if (!t || !at.isValid())
                                  return;
                              const QRect r = t->visualRect(at);
                              if (r.isValid())
                                  QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
                          }};
        }
        // The row's menu, then each of its items in turn.
        out << Opener{tableKey + QStringLiteral("|menu"), [t = QPointer<ActionTable>(t), at = QPersistentModelIndex(m->index(0, 0))] {
                          if (!t || !at.isValid())
                              return;
                          emit t->menuRequested(at, t->viewport()->mapToGlobal(t->visualRect(at).center()));
                      }};
    }
    return out;
}

// The visible menu a press popped up, if any.
QMenu* poppedMenu()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

QSet<QString>& pressedOnce()
{
    static QSet<QString> keys;
    return keys;
}

// Presses each opener of the screen, walks what it opened and closes it
// again; then walks the screen once more (a press may have changed it: an
// inline form, a banner). A menu's items are each triggered from a fresh menu.
void pressAll(QWidget* screen, Sweep* s)
{
    const QPointer<QWidget> alive(screen);
    for (const Opener& o : openers(screen)) {
        if (!alive)
            return;
        if (pressedOnce().contains(o.key))
            continue;
        pressedOnce().insert(o.key);
        const QList<QPointer<QWidget>> before = shownWindows();
        o.press();
        settle();
        QMenu* menu = poppedMenu();
        if (!menu) {
            for (QWidget* top : opened(before))
                walk(top, s);
            closeOpened(before);
            continue;
        }
        walk(menu, s);
        const int items = int(menu->actions().size());
        menu->close();
        QCoreApplication::processEvents();
        for (int i = 0; i < items && alive; ++i) {
            const QList<QPointer<QWidget>> again = shownWindows();
            o.press();
            QCoreApplication::processEvents();
            QMenu* fresh = poppedMenu();
            if (!fresh)
                break;
            QAction* a = i < fresh->actions().size() ? fresh->actions().at(i) : nullptr;
            const bool usable = a && a->isEnabled() && !a->isSeparator() && !a->menu();
            fresh->close();
            if (usable)
                a->trigger();
            settle();
            for (QWidget* top : opened(again))
                walk(top, s);
            closeOpened(again);
        }
    }
    if (alive)
        walk(alive->window(), s);
}

// Builds screen `name` against `platform` and waits until it has loaded, as
// the screenshot tool does. A screen whose own steps pick something by a name
// the long-text form has changed (a row chosen by its name) does not get to
// the state it waits for: it is walked as far as it got.
QWidget* buildLong(const QString& name, lp::Platform& platform, ShotEnv& env, bool* loaded)
{
    const ShotEntry& entry = shotRegistry().at(name);
    env.platform = &platform;
    env.token = platform.issueToken(true);
    QWidget* w = entry.make(env);
    if (w)
        *loaded = showShot(w, entry.size, env, ShotWait{200, 400, 15000});
    return w;
}

} // namespace

class TestScreenBounds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Theme::apply(*qApp);
        UrlOpener::install([](const QUrl&) { return true; });
        Clipboard::install([](const QString&) {});
        QVERIFY(!shotRegistry().empty());
    }

    void cleanupTestCase()
    {
        Clipboard::install({});
        // The long texts reached the screens: some widget held one cut.
        QVERIFY2(m_served > 0, "the platform lengthened no text");
        QVERIFY2(m_cut > 0, "no widget held a cut text");
    }

    void screen_data()
    {
        QTest::addColumn<QString>("name");
        // ctest runs the screens in shards, side by side; run by hand, the
        // program walks them all.
        for (const QString& name : screensOfThisShard())
            QTest::newRow(qPrintable(name)) << name;
    }
    void screen()
    {
        QFETCH(QString, name);
        lp::Platform platform;
        QVERIFY(platform.start());
        platform.setLongTexts(kScreenBoundsLong);
        QVERIFY(Config::overrideForTests(platform.origin(), {platform.caCertificate()}));
        const QList<QWidget*> before = QApplication::topLevelWidgets();

        QElapsedTimer clock;
        clock.start();
        ShotEnv env;
        bool loaded = false;
        QPointer<QWidget> w = buildLong(name, platform, env, &loaded);
        QVERIFY2(w, qPrintable(QStringLiteral("the screen %1 was not built").arg(name)));
        if (!loaded)
            qInfo("%s: walked as far as it loaded", qPrintable(name));

        Sweep s;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (!before.contains(top) || top == w->window()))
                walk(top, &s);
        const qint64 built = clock.elapsed();
        pressAll(w, &s);
        qInfo("%s: built and walked in %lld ms, pressed in %lld ms", qPrintable(name), built, clock.elapsed() - built);
        m_served += platform.longTextsServed();
        m_cut += s.cut;

        delete w;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top))
                top->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        s.problems.removeDuplicates();
        QVERIFY2(s.problems.isEmpty(), qPrintable(QStringLiteral("\nscreen %1:\n  ").arg(name)
                                                  + s.problems.join(QLatin1String("\n  "))));
    }

private:
    int m_served = 0;
    int m_cut = 0;
};

QTEST_MAIN(TestScreenBounds)
#include "tst_screenbounds.moc"
