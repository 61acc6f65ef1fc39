// bench_dnsaccounts: the Domains pane's pickers of connected accounts at
// 5,000 accounts: the account pop-up (made and shown, End to the last
// account, its menu opened, the pop-up made again for a changed list) and
// the zone sheet's account choice (the select made with every account, and
// its size worked out). Prints the time of each step, "within" or "OVER"
// 100 ms.
#include "core/Heap.h"
#include "core/records/dns/DnsRecords.h"
#include "kit/Theme.h"
#include "kit/ActionTable.h"
#include "kit/controls/PGSelect.h"
#include "user/dns/DnsAccountPopup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextStream>
#include <QToolButton>

#include <functional>

namespace {

// Each text carries the index, so n = 5000 gives ids acct-0 to acct-4999 with no duplicates.
QList<PGCFAccount> accounts(int n)
{
    QList<PGCFAccount> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(PGCFAccount{QStringLiteral("acct-%1").arg(i), QStringLiteral("Account %1").arg(i), std::nullopt,
                               QStringLiteral("Team %1").arg(i), QStringLiteral("ops%1@example.test").arg(i),
                               std::nullopt});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already named in the environment is kept. This has to come before the
    // QApplication, which picks its platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Heap::keepCompact();
    QApplication app(argc, argv);
    Theme::apply(app);
    QTextStream out(stdout);
    constexpr int kAccounts = 5000;
    const QList<PGCFAccount> all = accounts(kAccounts);
    qint64 worst = 0;
    // Runs the step at once and then handles pending events inside the timed span, so work the
    // step has posted counts here and not in the next one.
    auto step = [&](const QString& what, const std::function<void()>& run) {
        QElapsedTimer t;
        t.start();
        run();
        QCoreApplication::processEvents();
        const qint64 ms = t.elapsed();
        worst = std::max(worst, ms);
        out << QStringLiteral("%1 ms  %2\n").arg(ms, 5).arg(what);
        out.flush();
    };

    QWidget window;
    window.resize(1180, 800);
    auto* button = new QToolButton(&window);
    button->setText(QStringLiteral("ops0@example.test  +4999"));
    button->move(900, 20);
    // Shown and its events handled before the first step, so the window's own first show is in no
    // step's time.
    window.show();
    QCoreApplication::processEvents();

    DnsAccountPopup* popup = nullptr;
    step(QStringLiteral("account pop-up made and shown"), [&] {
        popup = new DnsAccountPopup(all, 360, button);
        popup->present();
    });
    // sendEvent delivers before it returns, so the event can live on the stack, and it reaches the
    // list without needing focus.
    step(QStringLiteral("End: the last account"), [&] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(popup->list(), &end);
    });
    // Depends on the End step before it to have moved to the last account.
    step(QStringLiteral("Return: the last account's menu"), [&] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup->list(), &enter);
    });
    // mid(1) drops acct-0, leaving 4,999 accounts, so the list really differs from the one shown.
    step(QStringLiteral("accounts changed while open"), [&] { popup->setAccounts(all.mid(1)); });
    step(QStringLiteral("pop-up closed"), [&] { popup->close(); });

    // Filled outside any step, so the select's time leaves out building its options.
    QList<PGSelect::Option> options;
    for (const PGCFAccount& a : all)
        options.append({a.id, a.label});
    PGSelect* select = nullptr;
    step(QStringLiteral("zone sheet's account select made"), [&] {
        select = new PGSelect(options, all.last().id, std::nullopt, &window);
        select->show();
    });
    step(QStringLiteral("its size"), [&] { (void)select->sizeHint(); });
    step(QStringLiteral("its list shown"), [&] { select->showPopup(); });
    // Judges the slowest single step, not the sum: 100 ms is still within, 101 is over.
    out << QStringLiteral("longest step %1 ms (budget: 100 ms) -> %2\n")
               .arg(worst)
               .arg(worst <= 100 ? QStringLiteral("within") : QStringLiteral("OVER"));
    // The exit status is 0 even when over budget; the verdict is only in the printed text.
    return 0;
}
