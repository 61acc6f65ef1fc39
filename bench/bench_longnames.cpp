// bench_longnames: server texts of 1 MiB in the small places that show them:
// the inbox bell's panel (an invitation and a transfer whose workspace and
// person names are long, three alerts with long titles and bodies), a
// service's Deployments tab (16 deployments whose commit messages are long,
// two with long branches, authors and errors) and the Domains pane's account
// button and menu (accounts whose e-mail and name are long). Each case opens its place,
// paints it, reads its accessibility tree whole (names, descriptions) and
// does what a user does next there. The local platform runs in a process of
// its own, so only the client's work counts. Prints each step's time, the
// longest stall of the GUI thread and the peak RSS.
// Budget: no stall over 100 ms, peak RSS under 150 MiB over the case's start.
//
// Usage: bench_longnames
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "State.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/TabContext.h"
#include "core/dns/DnsModel.h"
#include "kit/Theme.h"
#include "user/dns/DomainsPage.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxPanel.h"
#include "user/tabs/servicecore/DeploymentsTab.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTextStream>
#include <QToolButton>

namespace {

// Counted in UTF-16 code units, since QString::size() does so: the text takes 2 MiB in a QString,
// but about 1 MiB in a JSON reply because it is plain ASCII.
constexpr qsizetype LongLength = 1 << 20;
constexpr int DeploymentCount = 16;

// `start`, then words up to 1 MiB.
QString longText(const QString& start)
{
    QString t = start;
    t.reserve(LongLength);
    // Each round adds 25 characters, so the loop can overshoot by up to 24; the truncate below
    // cuts the text to exactly LongLength, and would also cut a longer `start`.
    while (t.size() < LongLength)
        t += QStringLiteral(" lengthened by the server");
    t.truncate(LongLength);
    return t;
}

// Only the name is long. The id and slug stay short, and the id near the start of the name keeps
// two references distinguishable where the text is cut off.
QJsonObject longRef(const QString& id)
{
    return {{"id", id}, {"name", longText(QStringLiteral("Workspace ") + id)}, {"slug", id}};
}

QJsonObject longPerson(const QString& id)
{
    return {{"id", id}, {"name", longText(QStringLiteral("Person ") + id)}, {"githubUsername", id}};
}

// Every name, description and text of the accessibility tree under `iface`,
// as a screen reader reads a window; returns how many items it read.
int readAloud(QAccessibleInterface* iface, int depth = 0)
{
    // A null interface, as for a widget without one, counts as 0 items. The depth limit ends the
    // walk should a tree refer back to itself.
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    // The item itself counts, so a widget with two childless children returns 3.
    int n = 1;
    // The returned texts are dropped on purpose: asking for them is the work being timed, as a 1
    // MiB name has to be produced for each request.
    iface->text(QAccessible::Name);
    iface->text(QAccessible::Description);
    iface->text(QAccessible::Value);
    iface->rect();
    for (int i = 0; i < iface->childCount(); ++i)
        n += readAloud(iface->child(i), depth + 1);
    return n;
}

// A fixed workspace and service for the tab, with both callbacks empty, since no step here relies
// on them.
TabContext serviceContext()
{
    Workspace w;
    w.id = QStringLiteral("ws-acme");
    w.name = QStringLiteral("Acme");
    w.slug = QStringLiteral("acme");
    ServiceItem s;
    s.id = QStringLiteral("svc-api");
    s.name = QStringLiteral("api");
    s.slug = QStringLiteral("api");
    s.status = QStringLiteral("running");
    return TabContext::make(w, CanvasNode(s), [] {}, [] {});
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, which picks the platform plugin. A value
    // already set is kept, so the bench can also be run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    bench::PlatformProcess platform;
    // The long replies are put in place while the platform starts, before sign-in, so the first
    // read of each place already gets them.
    const bool started = platform.start([](lp::Platform& p) {
        lp::Server& s = p.server();
        s.script("GET", QStringLiteral("/api/invites/pending"),
                 lp::Reply::json(QJsonObject{{"invites", QJsonArray{QJsonObject{
                                                             {"id", "inv-long"},
                                                             {"project", longRef(QStringLiteral("ws-long"))},
                                                             {"inviter", longPerson(QStringLiteral("u-long"))}}}}}),
                 -1);
        s.script("GET", QStringLiteral("/api/transfers/pending"),
                 lp::Reply::json(QJsonObject{{"transfers", QJsonArray{QJsonObject{
                                                               {"id", "tr-long"},
                                                               {"project", longRef(QStringLiteral("ws-other"))},
                                                               {"from", longPerson(QStringLiteral("u-from"))}}}}}),
                 -1);
        QJsonArray alerts;
        for (int i = 0; i < 3; ++i)
            alerts.append(QJsonObject{{"id", QStringLiteral("al-%1").arg(i)},
                                      {"title", longText(QStringLiteral("Alert %1").arg(i))},
                                      {"body", longText(QStringLiteral("Body %1").arg(i))},
                                      {"createdAt", "2026-01-31T09:25:00Z"}});
        // The count matches the three alerts built above; their titles and bodies make the inbox
        // reply about 6 MiB.
        s.script("GET", QStringLiteral("/api/inbox/count"), lp::Reply::json(QJsonObject{{"unread", 3}}), -1);
        s.script("GET", QStringLiteral("/api/inbox"), lp::Reply::json(QJsonObject{{"items", alerts}}), -1);

        // Within the client's cap on a reply (32 MiB): every message long,
        // the first two deployments' branch, author and error too.
        QJsonArray deployments;
        // Sixteen messages plus three more texts for each of two deployments make 22 texts, about
        // 22 MiB. Long branches, authors and errors on all sixteen would make 64 MiB and pass the
        // cap, so raise DeploymentCount or the `i < 2` below only with that sum in mind.
        for (int i = 0; i < DeploymentCount; ++i) {
            // Deployments 1, 5, 9 and 13 are failed and only 0 is active. The two-digit prefix
            // keeps the commit hashes distinct, as in 00abcdef… and 01abcdef….
            QJsonObject d{{"id", QStringLiteral("dep-long-%1").arg(i)},
                          {"status", i % 4 == 1 ? "failed" : "success"},
                          {"isActive", i == 0},
                          {"commitHash", QStringLiteral("%1abcdef0123456789").arg(i, 2, 10, QLatin1Char('0'))},
                          {"commitMessage", longText(QStringLiteral("Message %1").arg(i))},
                          {"branch", QStringLiteral("main")},
                          {"author", QStringLiteral("dana")},
                          {"environment", "production"},
                          {"durationSec", 60 + i},
                          {"createdAt", "2026-01-02T10:00:00Z"},
                          {"completedAt", "2026-01-02T10:01:00Z"}};
            if (i < 2) {
                // insert() replaces the short branch and author given above, while the error is a
                // new key. Deployment 1 is thus the one that is both failed and has a long error.
                d.insert("branch", longText(QStringLiteral("branch-%1").arg(i)));
                d.insert("author", longText(QStringLiteral("author %1").arg(i)));
                d.insert("error", longText(QStringLiteral("error %1").arg(i)));
            }
            deployments.append(d);
        }
        s.script("GET", QStringLiteral("/api/projects/{ws}/services/{svc}/deployments"),
                 lp::Reply::json(QJsonObject{{"deployments", deployments}}), -1);

        // Taken by reference, so the platform's own accounts change in place; a copy would leave
        // the served names short.
        for (lp::DnsAccount& a : p.state().dns.accounts) {
            a.email = longText(QStringLiteral("ops@") + a.id);
            a.accountName = longText(QStringLiteral("Account ") + a.id);
        }
    });
    if (!started) {
        out << "local platform did not start\n";
        return 1;
    }
    out << QString::asprintf("peak RSS at start %.1f MiB\n", bench::statusMiB("VmHWM"));

    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    Nav nav;
    bench::Window window(QSize(1400, 1000));
    bench::Steps steps(out);

    {
        // The peak is reset and the baseline taken at the start of each case, so memory reached by
        // an earlier case is not charged to this one.
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the inbox bell with names, titles and bodies of 1 MiB, from %.1f MiB:\n",
                                 bench::statusMiB("VmRSS"));
        int changes = 0;
        auto* bell = new InboxBell(&session, &nav);
        // Connected before the bell is shown, so that the signal of its first read cannot be
        // missed by the step that waits for it.
        QObject::connect(bell, &InboxBell::changed, [&] { ++changes; });
        steps.run("show the bell (its first read)", [&] { window.open(bell); }, [&] { return changes >= 1; });
        // Waits for a total of three changes, at least one of which came from the first read, and
        // for the panel to be visible.
        steps.run("press the bell", [&] { bell->click(); },
                  [&] { return changes >= 3 && bell->panel()->isVisible(); });
        // grab() paints synchronously into a pixmap, so the work is over when the action returns
        // and the condition has nothing to wait for.
        steps.run("paint the panel", [&] { bell->panel()->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read the panel aloud",
                  [&] { items = readAloud(QAccessible::queryAccessibleInterface(bell->panel())); }, [] { return true; });
        out << "  accessible items " << items << "\n";
        steps.run("close it", [&] { bell->setOpen(false); }, [&] { return !bell->panel()->isVisible(); });
        // Counting from here keeps earlier signals from satisfying the next step: with 3 changes
        // so far, it waits for the fifth.
        const int before = changes;
        steps.run("press the bell again", [&] { bell->click(); },
                  [&] { return changes >= before + 2 && bell->panel()->isVisible(); });
        bell->setOpen(false);
        window.open(new QWidget);
    }

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("a Deployments tab of %d deployments with texts of 1 MiB, from %.1f MiB:\n", DeploymentCount,
                                 bench::statusMiB("VmRSS"));
        // Declared outside the step because the action creates the tab, so its construction is
        // timed too, and the condition and later steps then use it.
        DeploymentsTab* tab = nullptr;
        steps.run("open the tab", [&] {
            tab = new DeploymentsTab(serviceContext(), &session);
            window.open(tab);
        }, [&] { return tab->loadsApplied() >= 1; });
        steps.run("paint it", [&] { tab->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(tab)); },
                  [] { return true; });
        out << "  accessible items " << items << ", rows " << tab->list().size() << "\n";
        bool done = false;
        // The flag is set by load()'s callback, so the step lasts until the reload reports back,
        // not just until the request is sent.
        steps.run("load it again (a poll)", [&] { tab->load([&] { done = true; }); }, [&] { return done; });
        steps.run("resize and paint", [&] {
            window.open(tab);
            // The new width makes the layout fit the long texts again, and the grab brings that
            // work into this step.
            tab->resize(900, 1000);
            tab->grab();
        }, [] { return true; });
        window.open(new QWidget);
    }

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the Domains pane with an account whose e-mail and name are 1 MiB, from %.1f MiB:\n",
                                 bench::statusMiB("VmRSS"));
        DomainsPage* page = nullptr;
        steps.run("open Domains", [&] {
            page = new DomainsPage(&session, &nav);
            window.open(page);
        }, [&] {
            // Idle counters alone could also describe a page that has not begun to read; requiring
            // an account makes sure that the long data has arrived.
            const DnsModel::State& s = page->model()->state();
            return !s.loading && s.zonesLoading == 0 && s.recordsLoading == 0 && !s.accounts.isEmpty();
        });
        // Shows whether the 1 MiB account text widens the button beyond its pane.
        out << "  account button " << page->accountButton()->width() << " px wide, pane " << page->width() << " px\n";
        steps.run("paint it", [&] { page->grab(); }, [] { return true; });
        QMenu* menu = page->accountButton()->menu();
        // popup() returns at once, whereas exec() would hold the action until the menu closed. The
        // point is 26 px below the button's top edge, in global coordinates.
        steps.run("open the account menu", [&] { menu->popup(page->accountButton()->mapToGlobal(QPoint(0, 26))); },
                  [&] { return menu->isVisible(); });
        // Takes the first action that has a submenu. If there is none, `sub` stays null and the
        // steps below leave it out.
        QMenu* sub = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && !sub)
                sub = a->menu();
        if (sub)
            steps.run("open an account's submenu", [&] { sub->popup(menu->mapToGlobal(QPoint(menu->width(), 0))); },
                      [&] { return sub->isVisible(); });
        int items = 0;
        // Adds up the trees of the page, the menu and the submenu, each queried from its own root;
        // a missing submenu adds 0.
        steps.run("read the pane and menu aloud", [&] {
            items = readAloud(QAccessible::queryAccessibleInterface(page)) + readAloud(QAccessible::queryAccessibleInterface(menu))
                    + (sub ? readAloud(QAccessible::queryAccessibleInterface(sub)) : 0);
        }, [] { return true; });
        out << "  accessible items " << items << ", menu " << menu->width() << " px wide\n";
        // The submenu is hidden before the menu it was opened from.
        if (sub)
            sub->hide();
        menu->hide();
    }

    // The exit code carries the verdict over the steps of all three cases, so a script can tell a
    // missed budget from a pass.
    return steps.verdict() ? 0 : 1;
}
