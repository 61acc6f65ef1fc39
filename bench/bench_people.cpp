// bench_people: the members panel of a workspace with 5,000 members and
// 5,000 pending invitations, then the inbox bell with 5,000 invitations,
// 5,000 ownership transfers and 5,000 alerts (of which it keeps 20). Each
// pane is opened, painted, read aloud, walked to its end with the keyboard,
// and a row action pressed on the last row; the members are loaded again.
// The local platform runs in a process of its own, so only the client's
// work counts. Prints the time of each step, the longest stall of the GUI
// thread and the peak RSS over the case's start, "within" or "OVER" the
// budget: no stall over 100 ms, less than 150 MB over the start.
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/records/Workspace.h"
#include "kit/Theme.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxCards.h"
#include "user/people/InboxPanel.h"
#include "user/people/SBMembersPanel.h"
#include "user/people/SBPeopleRows.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMenu>
#include <QTextStream>

namespace {

constexpr int N = 5000;

// The id doubles as the user name and gets a "u-" prefix for the user id: "p7" gives the id "u-p7"
// and the name "p7" on GitHub. The letters p, i, a and o used below keep members, invitees,
// inviters and owners apart for the same number.
QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{"id", "u-" + id}, {"name", name}, {"githubUsername", id}, {"twoFactor", true}};
}

// Asks each accessible item for its name, description and rectangle, as a screen reader would, and
// drops the answers: making them is the work measured. Returns the number of items visited, this
// one included. Null or invalid items and those deeper than 60 levels count as 0 and their
// children are not visited.
int readAloud(QAccessibleInterface* iface, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 60)
        return 0;
    int n = 1;
    iface->text(QAccessible::Name);
    iface->text(QAccessible::Description);
    iface->rect();
    for (int i = 0; i < iface->childCount(); ++i)
        n += readAloud(iface->child(i), depth + 1);
    return n;
}

// Sends the release as well as the press, since some widgets act only on the release. Both are
// handled before the function returns.
void press(QWidget* w, Qt::Key key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);

    bench::PlatformProcess platform;
    const bool started = platform.start([](lp::Platform& p) {
        lp::Server& s = p.server();
        QJsonArray members, sentInvites, invites, transfers, alerts;
        for (int i = 0; i < N; ++i) {
            // Every third member is a viewer, the others developers. The last one, m-4999, whose
            // role is changed below, is a developer, as 4999 % 3 is 1.
            members.append(QJsonObject{{"id", QStringLiteral("m-%1").arg(i)},
                                       {"user", person(QStringLiteral("p%1").arg(i), QStringLiteral("Person %1").arg(i))},
                                       {"role", i % 3 ? "developer" : "viewer"}});
            sentInvites.append(QJsonObject{{"id", QStringLiteral("inv-%1").arg(i)},
                                           {"status", "pending"},
                                           {"role", "viewer"},
                                           {"invitee", person(QStringLiteral("i%1").arg(i), QStringLiteral("Invitee %1").arg(i))}});
            invites.append(QJsonObject{{"id", QStringLiteral("rin-%1").arg(i)},
                                       {"project", QJsonObject{{"id", QStringLiteral("ws-%1").arg(i)},
                                                               {"name", QStringLiteral("Workspace %1").arg(i)}}},
                                       {"inviter", person(QStringLiteral("a%1").arg(i), QStringLiteral("Inviter %1").arg(i))}});
            transfers.append(QJsonObject{{"id", QStringLiteral("rtr-%1").arg(i)},
                                         {"project", QJsonObject{{"id", QStringLiteral("wt-%1").arg(i)},
                                                                 {"name", QStringLiteral("Lab %1").arg(i)}}},
                                         {"from", person(QStringLiteral("o%1").arg(i), QStringLiteral("Owner %1").arg(i))}});
            alerts.append(QJsonObject{{"id", QStringLiteral("al-%1").arg(i)},
                                      {"title", QStringLiteral("Alert %1").arg(i)},
                                      {"body", QStringLiteral("Something happened to service %1").arg(i)},
                                      {"createdAt", "2026-01-31T09:25:00Z"}});
        }
        // The owner is sent beside the members and not among them, so the members number exactly
        // N.
        s.script("GET", QStringLiteral("/api/projects/{ws}/members"),
                 lp::Reply::json(QJsonObject{{"owner", person("usr_owner", "Olive Owner")}, {"members", members}}), -1);
        s.script("GET", QStringLiteral("/api/projects/{ws}/invites"), lp::Reply::json(QJsonObject{{"invites", sentInvites}}), -1);
        // The changes are answered with an empty object or a 204, while the lists scripted here
        // stay as they are. A count of N - 1 after a step is therefore the client's own update,
        // and the next load brings all N entries back.
        s.script("PATCH", QStringLiteral("/api/projects/{ws}/members/{id}"), lp::Reply::json(QJsonObject{}), -1);
        s.script("DELETE", QStringLiteral("/api/projects/{ws}/members/{id}"), lp::Reply::raw(204, ""), -1);
        s.script("DELETE", QStringLiteral("/api/invites/{id}"), lp::Reply::raw(204, ""), -1);
        s.script("GET", QStringLiteral("/api/invites/pending"), lp::Reply::json(QJsonObject{{"invites", invites}}), -1);
        s.script("GET", QStringLiteral("/api/transfers/pending"), lp::Reply::json(QJsonObject{{"transfers", transfers}}), -1);
        s.script("GET", QStringLiteral("/api/inbox/count"), lp::Reply::json(QJsonObject{{"unread", N}}), -1);
        s.script("GET", QStringLiteral("/api/inbox"), lp::Reply::json(QJsonObject{{"items", alerts}}), -1);
        s.script("POST", QStringLiteral("/api/invites/{id}/respond"), lp::Reply::raw(204, ""), -1);
        s.script("POST", QStringLiteral("/api/transfers/{id}/respond"), lp::Reply::raw(204, ""), -1);
    });
    if (!started) {
        out << "local platform did not start\n";
        return 1;
    }

    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();
    Nav nav;
    bench::Window window(QSize(1400, 1000));
    bench::Steps steps(out);

    {
        // Each case resets the peak and takes its own starting RSS, so the inbox bell is not
        // charged for memory the members panel used.
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the members panel with %d members and %d invitations, from %.1f MiB:\n", N, N,
                                 bench::statusMiB("VmRSS"));
        Workspace target;
        target.id = QStringLiteral("ws-acme");
        target.name = QStringLiteral("Acme");
        target.slug = QStringLiteral("acme");
        target.isOwner = true;
        SBMembersPanel* panel = nullptr;
        steps.run("open the panel (its load)", [&] {
            // The two callbacks do nothing, as nobody here has to hear from the panel.
            panel = new SBMembersPanel(target, &session, [] {}, [] {});
            panel->resize(360, 640);
            window.open(panel);
        }, [&] { return panel && !panel->isLoading(); });
        SBPeopleRows* rows = panel->rows();
        // findChildren() searches the whole tree below the panel. Next to the number of rows, the
        // widget count shows whether rows have widgets of their own.
        out << "  rows " << rows->rows() << ", widgets in the panel " << panel->findChildren<QWidget*>().size() << "\n";
        steps.run("paint it", [&] { panel->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read it aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(panel)); },
                  [] { return true; });
        out << "  accessible items " << items << "\n";
        // Taken while both lists are still full; once the cancel step has removed an entry it no
        // longer names the last row.
        const int last = rows->rows() - 1;
        // The keys go to the row list itself, so it takes the focus first. The step ends when the
        // last row has scrolled into view.
        steps.run("End (to the last invitation)", [&] {
            rows->setFocus();
            press(rows, Qt::Key_End);
        }, [&] { return rows->rowsInView().second == last; });
        steps.run("Page Up", [&] { press(rows, Qt::Key_PageUp); }, [] { return true; });
        // Both tests are needed: nothing is being cancelled before the request starts either, so
        // only the count of 4,999 shows that it went through.
        steps.run("cancel the last invitation", [&] { press(rows, Qt::Key_Return); },
                  [&] { return !panel->cancelling() && int(panel->sent().size()) == N - 1; });
        // Looked up after the cancel step and used for the two steps below. Changing a role
        // removes no row, so the index still holds for the removal; a step between them that adds
        // or removes rows would need a new lookup.
        const int lastMember = rows->rowOfMember(QStringLiteral("m-%1").arg(N - 1));
        // Pressing the chip prepares the role menu, and its last action is then triggered
        // directly, without a click on the menu.
        steps.run("change the last member's role", [&] {
            rows->press(lastMember, rows->chipPart(lastMember));
            rows->roleMenu()->actions().constLast()->trigger();
        }, [&] { return !panel->roleSaving(); });
        steps.run("remove the last member", [&] { rows->press(lastMember, rows->removePart(lastMember)); },
                  [&] { return !panel->removing() && int(panel->members().size()) == N - 1; });
        steps.run("Home", [&] { press(rows, Qt::Key_Home); }, [&] { return rows->rowsInView().first == 0; });
        // The scripted lists still hold the removed member and the cancelled invitation, so this
        // is again a load of full size.
        steps.run("load it again", [&] { panel->load(); }, [&] { return !panel->isLoading(); });
        // An empty widget takes the panel's place in the window, so the panel is not on show
        // during the next case.
        window.open(new QWidget);
    }

    {
        bench::resetPeak();
        steps.overStart(bench::statusMiB("VmRSS"));
        out << QString::asprintf("the inbox bell with %d invitations, transfers and alerts, from %.1f MiB:\n", N,
                                 bench::statusMiB("VmRSS"));
        // Counts the bell's signals from its creation and is never set back to 0, so the limits
        // below are totals. It is connected before the bell is shown, so the first read cannot be
        // missed.
        int changes = 0;
        auto* bell = new InboxBell(&session, &nav);
        QObject::connect(bell, &InboxBell::changed, [&] { ++changes; });
        steps.run("show the bell (its first read)", [&] { window.open(bell); }, [&] { return changes >= 1; });
        out << "  alerts kept " << bell->inbox().size() << "\n";
        // Three changes in all, the one from the first read included. The panel must also be
        // visible, as signals alone do not show that it has opened.
        steps.run("press the bell (its panel)", [&] { bell->click(); },
                  [&] { return changes >= 3 && bell->panel()->isVisible(); });
        InboxPanel* panel = bell->panel();
        out << "  cards " << panel->inviteCards()->rows() << " + " << panel->transferCards()->rows()
            << ", widgets in the panel " << panel->findChildren<QWidget*>().size() << "\n";
        steps.run("paint the panel", [&] { panel->grab(); }, [] { return true; });
        int items = 0;
        steps.run("read the panel aloud", [&] { items = readAloud(QAccessible::queryAccessibleInterface(panel)); },
                  [] { return true; });
        out << "  accessible items " << items << "\n";
        InboxCards* cards = panel->inviteCards();
        steps.run("End (to the last invitation)", [&] {
            cards->setFocus();
            press(cards, Qt::Key_End);
        }, [&] { return cards->rowsInView().second == N - 1; });
        // Return goes to the cards where End left the keyboard, so this step depends on the one
        // before it. It ends when no answer is under way and 4,999 invitations are left.
        steps.run("accept the last invitation", [&] { press(cards, Qt::Key_Return); },
                  [&] { return !bell->respondingInvite() && int(bell->invites().size()) == N - 1; });
        InboxCards* transfers = panel->transferCards();
        // The part is pressed by row and name, without focus or keys. The transfers are still
        // complete, so the last row is N - 1 = 4999.
        steps.run("decline the last transfer", [&] { transfers->press(N - 1, InboxCards::DeclinePart); },
                  [&] { return !bell->respondingTransfer() && int(bell->transfers().size()) == N - 1; });
        bool polled = false;
        // The callback sets a local variable by reference, and the step waits for it before the
        // block ends. The answered invitation and transfer are in the scripted replies still, so
        // the lists come back at full size.
        steps.run("a poll (all four reads again)", [&] { bell->fetch([&] { polled = true; }); }, [&] { return polled; });
        // The panel is closed while the bell is still in the window, before the empty widget
        // replaces it.
        bell->setOpen(false);
        window.open(new QWidget);
    }
    // The exit code carries the verdict: 0 when it holds, otherwise 1, the same code as when the
    // platform or the sign-in fails.
    return steps.verdict() ? 0 : 1;
}
