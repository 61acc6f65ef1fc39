// bench_linediff: the side-by-side line diff of the policy editor. Two
// policies of 2,000 lines with every tenth line changed (4,004,001 table
// cells would exceed the limit, so the case is 2,000 against 2,000 lines:
// exactly 4,000,000 pairs, still through the table), and the first case past
// the limit (2,001 against 2,000 lines, paired by position). Prints the time
// of each and the peak RSS the comparison adds. Budget for the 2,000-line
// case: under 50 ms and under 20 MB (in a Release build; Debug is slower).
#include "core/Heap.h"
#include "BenchProbe.h"
#include "core/mesh/LineDiff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {



QStringList policy(int lines, bool changed)
{
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const bool alter = changed && i % 10 == 5;
        out << QStringLiteral("    {\"action\": \"accept\", \"src\": [\"group:team-%1\"], \"dst\": [\"tag:server-%2:%3\"]},")
                   .arg(i)
                   .arg(alter ? i + 7 : i)
                   .arg(alter ? 22 : 443);
    }
    return out;
}

void run(QTextStream& out, const QString& name, const QStringList& a, const QStringList& b)
{
    bench::resetPeak();
    const double before = bench::statusMiB("VmRSS");
    QElapsedTimer t;
    t.start();
    const QList<LineDiff::Row> rows = LineDiff::rows(a, b);
    const qint64 ms = t.elapsed();
    const double peak = bench::statusMiB("VmHWM");
    qsizetype changed = 0;
    for (const LineDiff::Row& r : rows)
        changed += r.kind != LineDiff::Kind::Same;
    out << name << ": " << a.size() << " x " << b.size() << " lines (" << qint64(a.size()) * b.size()
        << " pairs), " << rows.size() << " rows, " << changed << " not the same; " << ms << " ms, peak +"
        << QString::number(peak - before, 'f', 1) << " MiB\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    Heap::keepCompact();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
#ifdef NDEBUG
    out << "build: release\n";
#else
    out << "build: debug (figures are slower than a release build)\n";
#endif
    const QStringList left = policy(2000, false);
    const QStringList right = policy(2000, true);
    run(out, "2,000-line policies, 10 % of lines changed (table, at the limit)", left, right);
    QStringList longer = left;
    longer.insert(1, QStringLiteral("    // a new comment"));
    run(out, "2,001 against 2,000 lines (past the limit: paired by position)", longer, right);
    return 0;
}
