// bench_longline: one line of 1 MiB and of 4 MiB in the two plain-text
// editors that take text from the server or a paste: the Mesh policy editor
// (the policy as loaded, then pasted into an empty draft) and the Domains
// import box (the text kept after an import, then pasted). The local
// platform runs in a process of its own, so only the client's work counts.
// Prints each step's time and the longest stall of the GUI thread (the widest
// gap between the ticks of a 1 ms timer), then the peak RSS. Budget: no
// stall over 100 ms, peak RSS under 150 MB.
//
// Usage: bench_longline
#include "core/Heap.h"
#include "BenchPlatform.h"
#include "core/Session.h"
#include "core/dns/DnsModel.h"
#include "core/mesh/MeshPolicyModel.h"
#include "kit/Theme.h"
#include "kit/controls/PGTextArea.h"
#include "user/dns/DnsImportSheet.h"
#include "user/dns/DomainsPage.h"
#include "user/mesh/PGPolicyPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QTextStream>

namespace {

// One line of `bytes` characters: a policy comment, or an import record.
QString policyLine(qsizetype bytes)
{
    return QStringLiteral("// ") + QString(bytes - 3, QLatin1Char('x'));
}
QString importLine(qsizetype bytes)
{
    return QStringLiteral("TXT big ") + QString(bytes - 8, QLatin1Char('y'));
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
    if (!platform.start()) {
        out << "local platform did not start\n";
        return 1;
    }
    bench::SignedIn signedIn(platform);
    if (!signedIn.wait(out))
        return 1;
    Session& session = signedIn.session();

    MeshPolicyModel policy(&session);
    PGPolicyPanel panel(&session, QStringLiteral("acme"), true, &policy, {});
    panel.resize(1100, 900);
    panel.show();
    if (!bench::spinUntil([&] { return policy.live().has_value() && panel.editor(); })) {
        out << "the policy did not load\n";
        return 1;
    }
    DomainsPage page(&session, nullptr);
    page.resize(1100, 900);
    page.show();
    DnsModel* dns = page.model();
    if (!bench::spinUntil([&] { return !dns->state().loading && dns->state().zonesLoading == 0; })) {
        out << "the Domains pane did not load\n";
        return 1;
    }
    dns->openImport();
    if (!bench::spinUntil([&] { return page.importSheet() != nullptr; })) {
        out << "the import box did not open\n";
        return 1;
    }
    PGTextArea* policyEditor = panel.editor();
    PGTextArea* importBox = page.importSheet()->textArea();
    const QString livePolicy = policy.live()->content;
    bench::resetPeak();

    bench::Steps steps(out);
    for (const qsizetype mib : {1, 4}) {
        const qsizetype bytes = mib * 1024 * 1024;
        const QString size = QString::number(mib) + QStringLiteral(" MiB");

        const QString pLine = policyLine(bytes);
        steps.run(QStringLiteral("policy: one line of ") + size, [&] { policy.setDraft(pLine); },
                  [&] { return policyEditor->text() == pLine; });
        steps.run(QStringLiteral("policy: back to the saved one"), [&] { policy.setDraft(livePolicy); },
                  [&] { return policyEditor->text() == livePolicy; });
        steps.run(QStringLiteral("policy: paste ") + size,
                  [&] {
                      QGuiApplication::clipboard()->setText(pLine);
                      policyEditor->setFocus();
                      policyEditor->selectAll();
                      policyEditor->paste();
                  },
                  [] { return true; });

        const QString iLine = importLine(bytes);
        steps.run(QStringLiteral("import: kept text of ") + size, [&] { dns->setImportText(iLine); },
                  [&] { return importBox->text() == iLine; });
        steps.run(QStringLiteral("import: emptied"), [&] { dns->setImportText(QString()); },
                  [&] { return importBox->text().isEmpty(); });
        steps.run(QStringLiteral("import: paste ") + size,
                  [&] {
                      QGuiApplication::clipboard()->setText(iLine);
                      importBox->setFocus();
                      importBox->paste();
                  },
                  [] { return true; });
    }
    QGuiApplication::clipboard()->clear();

    const double peak = bench::statusMiB("VmHWM");
    const bool within = steps.worstMs() < 100 && peak < 150;
    out << QString::asprintf("longest main-thread stall %lld ms (budget 100 ms), peak RSS %.1f MiB (budget 150 MB) -> %s\n",
                             steps.worstMs(), peak, within ? "within" : "OVER");
    return within ? 0 : 1;
}
