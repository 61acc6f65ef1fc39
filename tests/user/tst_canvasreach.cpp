// The canvas and the node drawer from every side: a rename that keeps the
// slug, Ctrl+R from anywhere in the window, the keyboard and assistive
// technology on the cards, the card menu and the empty-state line, and the
// drawer's tab buttons and "More" button operated through their accessibility
// actions. Copies go through the clipboard seam, and a replaced tab view is
// deleted only after its own handler has returned.
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "core/AppEvents.h"
#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "kit/PaintedItems.h"
#include "shell/UserDetail.h"
#include "user/canvas/CanvasHeader.h"
#include "user/canvas/CanvasView.h"
#include "user/canvas/NodeDrawer.h"
#include "user/drawer/TabView.h"

#include <QAccessible>
#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

Workspace acme(const QString& name = QStringLiteral("Acme"))
{
    Workspace w;
    w.id = QStringLiteral("ws-acme");
    w.name = name;
    w.slug = QStringLiteral("acme");
    return w;
}

QAccessibleActionInterface* actions(QAccessibleInterface* iface)
{
    return iface ? iface->actionInterface() : nullptr;
}

// The menus shown over `parent` right now.
QList<QMenu*> openMenus(QWidget* parent)
{
    QList<QMenu*> out;
    for (QMenu* m : parent->findChildren<QMenu*>())
        if (m->isVisible())
            out.append(m);
    return out;
}

QStringList titles(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

int checkedCount(const QList<QAbstractButton*>& buttons)
{
    int n = 0;
    for (QAbstractButton* b : buttons)
        n += b->isChecked() ? 1 : 0;
    return n;
}

} // namespace

class TestCanvasReach : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> m_f;
    ManualTimers m_timers;

    lp::Server& server() { return m_f->server(); }

    // A canvas in a window, shown and loaded (lists and the first stats pass).
    struct Shown {
        QWidget window;
        QLineEdit* field = nullptr;
        CanvasView* view = nullptr;
    };
    std::unique_ptr<Shown> show(const Workspace& ws)
    {
        auto s = std::make_unique<Shown>();
        auto* col = new QVBoxLayout(&s->window);
        s->field = new QLineEdit(&s->window);
        col->addWidget(s->field);
        s->view = new CanvasView(m_f->session.get(), ws, &s->window);
        col->addWidget(s->view, 1);
        s->window.resize(1200, 800);
        QSignalSpy stats(s->view, &CanvasView::statsChanged);
        s->window.show();
        if (!stats.wait(kWaitMs))
            qWarning("the first stats pass did not finish");
        return s;
    }

    std::unique_ptr<NodeDrawer> drawer(const CanvasNode& node)
    {
        auto d = std::make_unique<NodeDrawer>(m_f->session.get(), acme(), node, [] {}, [] {});
        d->resize(600, 700);
        d->show();
        return d;
    }

    static CanvasNode service()
    {
        ServiceItem s;
        s.id = QStringLiteral("svc-api");
        s.name = QStringLiteral("api");
        s.slug = QStringLiteral("api");
        s.status = QStringLiteral("running");
        return CanvasNode(s);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_canvasreach"));
        m_f = std::make_unique<SignedIn>();
        QVERIFY(m_f->ready());
        m_f->canvas().moveFigures = false;
        Timers::install(&m_timers);
    }
    void cleanupTestCase()
    {
        Timers::install(nullptr);
        Clipboard::install({});
        m_f.reset();
        // Requests aborted with the views finish in Qt's network thread;
        // let them end before the application does.
        QTest::qWait(300);
    }
    void init()
    {
        QSettings().clear();
        server().clearScripts();
        server().clearJournal();
        m_f->canvas().projects.remove(QStringLiteral("empty"));
    }

    // A rename keeps the slug, so the shell keeps the canvas and its state;
    // the header, the empty line and the open tab show the new name.
    void renameThatKeepsTheSlug()
    {
        m_f->nav.setWorkspace(acme());
        m_f->nav.setUserPane(UserPane::canvas);
        UserDetail detail(m_f->session.get(), &m_f->nav);
        detail.resize(1200, 800);
        auto* canvas = qobject_cast<CanvasView*>(detail.paneView());
        QVERIFY(canvas);
        QSignalSpy stats(canvas, &CanvasView::statsChanged);
        detail.show();
        QVERIFY(stats.wait(kWaitMs));
        canvas->selectNode(QStringLiteral("svc-api"), true);
        QVERIFY(canvas->drawer());
        QPointer<TabView> tab = canvas->drawer()->content();
        QVERIFY(tab);
        QCOMPARE(tab->ctx.workspace.name, QStringLiteral("Acme"));

        m_f->nav.setWorkspace(acme(QStringLiteral("Acme Renamed")));
        QCOMPARE(detail.paneView(), canvas); // the same view, its state kept
        QCOMPARE(canvas->workspace().name, QStringLiteral("Acme Renamed"));
        QCOMPARE(canvas->header()->title(), QStringLiteral("Acme Renamed"));
        QCOMPARE(canvas->emptyTitle(), QStringLiteral("Nothing in Acme Renamed yet"));
        QCOMPARE(canvas->drawer()->content(), tab.data()); // the tab keeps its state...
        QCOMPARE(tab->ctx.workspace.name, QStringLiteral("Acme Renamed")); // ...with the fresh record
        QCOMPARE(tab->ctx.ref.path(), QStringLiteral("/projects/acme/services/api"));
    }

    // Ctrl+R is a window shortcut of the canvas: it refreshes while the
    // keyboard is elsewhere in the window.
    void refreshShortcutFromAnywhereInTheWindow()
    {
        auto s = show(acme());
        QVERIFY(QTest::qWaitForWindowActive(&s->window));
        QCOMPARE(s->view->refreshShortcut()->context(), Qt::WindowShortcut);
        s->field->setFocus();
        QVERIFY(s->field->hasFocus());
        const int before = server().count("GET", QStringLiteral("/api/projects/acme/services"));
        QSignalSpy stats(s->view, &CanvasView::statsChanged);
        QTest::keyClick(s->field, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(stats.wait(kWaitMs)); // the lists, then one stats pass
        QCOMPARE(server().count("GET", QStringLiteral("/api/projects/acme/services")), before + 1);
        QVERIFY(s->field->hasFocus());
    }

    // Every card is a button for assistive technology, with its name, and
    // its actions are the click's and the right click's.
    void cardsForAssistiveTechnology()
    {
        auto s = show(acme());
        CanvasView* v = s->view;
        const QList<CanvasNode> nodes = v->nodes();
        QCOMPARE(nodes.size(), 10);
        QCOMPARE(v->paintedCount(), nodes.size());
        QAccessibleInterface* canvas = QAccessible::queryAccessibleInterface(v);
        QVERIFY(canvas);
        QCOMPARE(canvas->text(QAccessible::Name), QStringLiteral("Canvas"));
        QVERIFY(canvas->childCount() >= nodes.size());
        for (int i = 0; i < nodes.size(); ++i) {
            QAccessibleInterface* card = PaintedItems::itemInterface(v, i);
            QVERIFY(card);
            QCOMPARE(card->role(), QAccessible::Button);
            QCOMPARE(card->text(QAccessible::Name), nodes.at(i).name());
            QCOMPARE(card->parent(), canvas);
            QCOMPARE(canvas->child(canvas->indexOfChild(card)), card);
            const QRect onScreen = v->cardRect(nodes.at(i)).toAlignedRect();
            QCOMPARE(card->rect(), QRect(v->mapToGlobal(onScreen.topLeft()), onScreen.size()));
            QCOMPARE(canvas->childAt(card->rect().center().x(), card->rect().center().y()), card);
        }

        QAccessibleInterface* third = PaintedItems::itemInterface(v, 2);
        QVERIFY(actions(third)->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions(third)->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(v->model().selected(), std::optional<QString>(nodes.at(2).id()));
        QVERIFY(v->drawer());
        QCOMPARE(v->drawer()->nodeId(), nodes.at(2).id());

        actions(third)->doAction(QAccessibleActionInterface::showMenuAction());
        const QList<QMenu*> menus = openMenus(v);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(titles(menus.first()), (QStringList{"Open", "Copy slug", "Copy id"}));
        menus.first()->close();
    }

    // The arrow keys walk the cards, Return opens one, the menu key opens
    // its menu; assistive technology follows the keyboard.
    // A card tells assistive technology everything it paints besides its
    // name: the badge, the subtitle, the branch, the country, the status and
    // both figures.
    void cardsCarryWhatTheyPaint()
    {
        const QJsonObject worker{
            {"id", "svc-worker"}, {"cpuPercent", 42.5}, {"memoryUsage", 250500000.0}, {"memoryPercent", 24.0}};
        server().script("GET", QStringLiteral("/api/projects/acme/services/stats"),
                        lp::Reply::json(QJsonObject{{"stats", QJsonArray{worker}}}), -1);
        auto s = show(acme());
        CanvasView* v = s->view;
        const QStringList ids = v->nodeIds();
        QAccessibleInterface* busy = PaintedItems::itemInterface(v, int(ids.indexOf(QStringLiteral("svc-worker"))));
        QVERIFY(busy);
        QCOMPARE(busy->text(QAccessible::Name), QStringLiteral("worker"));
        QCOMPARE(busy->text(QAccessible::Description),
                 QStringLiteral("CPU MAX, service, main, DE, deploying, CPU 42.5%, MEM 250.5 MB"));
        // A stopped node has no container: its meters read zero.
        QAccessibleInterface* box = PaintedItems::itemInterface(v, int(ids.indexOf(QStringLiteral("svc-box"))));
        QVERIFY(box);
        QCOMPARE(box->text(QAccessible::Description), QStringLiteral("blank, main, FI, stopped, CPU 0.0%, MEM 0 bytes"));
    }

    void cardsFromTheKeyboard()
    {
        auto s = show(acme());
        CanvasView* v = s->view;
        QVERIFY(QTest::qWaitForWindowActive(&s->window));
        const QList<CanvasNode> nodes = v->nodes();
        v->setFocus();
        QVERIFY(!v->keyboardCard());
        QTest::keyClick(v, Qt::Key_Right);
        QCOMPARE(v->keyboardCard(), std::optional<QString>(nodes.at(0).id()));
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(v->keyboardCard(), std::optional<QString>(nodes.at(1).id()));
        QVERIFY(PaintedItems::itemInterface(v, 1)->state().focused);
        QVERIFY(!PaintedItems::itemInterface(v, 0)->state().focused);
        QTest::keyClick(v, Qt::Key_Left);
        QTest::keyClick(v, Qt::Key_Left); // wraps to the last card
        QCOMPARE(v->keyboardCard(), std::optional<QString>(nodes.last().id()));

        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(v->model().selected(), std::optional<QString>(nodes.last().id()));
        QVERIFY(v->drawer());

        v->setFocus();
        QTest::keyClick(v, Qt::Key_Menu);
        QList<QMenu*> menus = openMenus(v);
        QCOMPARE(menus.size(), 1);
        menus.first()->close();
        QTest::keyClick(v, Qt::Key_F10, Qt::ShiftModifier);
        menus = openMenus(v);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(titles(menus.first()), (QStringList{"Open", "Copy slug", "Copy id"}));
        menus.first()->close();
    }

    // The empty-state line is told to assistive technology, with its hint.
    void emptyStateLine()
    {
        m_f->canvas().projects.insert(QStringLiteral("empty"), {});
        Workspace ws;
        ws.id = QStringLiteral("ws-empty");
        ws.name = QStringLiteral("Quiet <b>Place</b>");
        ws.slug = QStringLiteral("empty");
        auto s = show(ws);
        QVERIFY(s->view->emptyStateShown());
        QCOMPARE(s->view->paintedCount(), 1);
        QAccessibleInterface* line = PaintedItems::itemInterface(s->view, 0);
        QVERIFY(line);
        QCOMPARE(line->role(), QAccessible::StaticText);
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Nothing in Quiet <b>Place</b> yet"));
        QCOMPARE(line->text(QAccessible::Description), CanvasView::emptyHint());
        QVERIFY(!PaintedItems::itemInterface(s->view, 1));
    }

    // The card menu copies through the clipboard seam.
    void cardMenuCopies()
    {
        QStringList copied;
        Clipboard::install([&](const QString& t) { copied << t; });
        auto s = show(acme());
        const CanvasNode n = s->view->nodes().at(1);
        QMenu* menu = s->view->cardMenu(n.id());
        menu->actions().at(1)->trigger();
        menu->actions().at(2)->trigger();
        QCOMPARE(copied, (QStringList{n.slug(), n.id()}));
        delete menu;
        Clipboard::install({});
    }

    // A tab button operated through its accessibility action switches the
    // content like a click, and exactly one tab stays checked.
    void drawerTabsThroughTheirAction()
    {
        auto d = drawer(service());
        const QList<QAbstractButton*> buttons = d->tabButtons();
        QVERIFY(buttons.size() > 3);
        QCOMPARE(checkedCount(buttons), 1);
        QAccessibleInterface* third = QAccessible::queryAccessibleInterface(buttons.at(2));
        QVERIFY(actions(third));
        const QStringList names = actions(third)->actionNames();
        QVERIFY(!names.isEmpty());
        actions(third)->doAction(names.first());
        QCOMPARE(d->tab(), d->tabs().at(2));
        QVERIFY(buttons.at(2)->isChecked());
        QCOMPARE(checkedCount(buttons), 1);
        QVERIFY(d->contentIdentity().startsWith(d->tabs().at(2).rawValue()));

        // The checked tab's own action leaves it checked.
        actions(third)->doAction(names.first());
        QCOMPARE(d->tab(), d->tabs().at(2));
        QCOMPARE(checkedCount(buttons), 1);
        QVERIFY(buttons.at(2)->isChecked());

        // The keyboard: Space on a focused tab.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        buttons.at(1)->setFocus();
        QTest::keyClick(buttons.at(1), Qt::Key_Space);
        QCOMPARE(d->tab(), d->tabs().at(1));
        QCOMPARE(checkedCount(buttons), 1);
        // And the mouse.
        QTest::mouseClick(buttons.at(3), Qt::LeftButton);
        QCOMPARE(d->tab(), d->tabs().at(3));
        QCOMPARE(checkedCount(buttons), 1);
    }

    // The "More" button opens its menu through its action, the keyboard and
    // the mouse alike.
    void moreButtonThroughItsAction()
    {
        auto d = drawer(service());
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        QToolButton* more = d->moreButton();
        QVERIFY(more->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(more);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("More"));
        QVERIFY(actions(iface)->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions(iface)->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(d->moreMenu()->isVisible());
        QCOMPARE(titles(d->moreMenu()), (QStringList{"Restart", "Stop"}));
        d->moreMenu()->close();
        QVERIFY(!d->moreMenu()->isVisible());

        more->setFocus();
        QTest::keyClick(more, Qt::Key_Space);
        QVERIFY(d->moreMenu()->isVisible());
        d->moreMenu()->close();

        QTest::mouseClick(more, Qt::LeftButton);
        QVERIFY(d->moreMenu()->isVisible());
        d->moreMenu()->close();
    }

    // A tab that opens another tab from its own handler is still alive when
    // the handler goes on; the replaced view goes on the next turn.
    void replacedTabViewGoesLater()
    {
        auto d = drawer(service());
        QPointer<TabView> first = d->content();
        QVERIFY(first);
        bool aliveAfter = false;
        QMetaObject::invokeMethod(
            first.data(),
            [&] {
                emit AppEvents::instance()->openDrawerTab(QStringLiteral("Logs"), QStringLiteral("svc-api"));
                // Still inside the old view's own handler.
                aliveAfter = first && first->isHidden();
            },
            Qt::QueuedConnection);
        QTRY_COMPARE(d->tab(), DrawerTab(DrawerTab::logs));
        QVERIFY(aliveAfter);
        QVERIFY(d->content() != first.data());
        QTRY_VERIFY(!first);
    }
};

QTEST_MAIN(TestCanvasReach)
#include "tst_canvasreach.moc"
