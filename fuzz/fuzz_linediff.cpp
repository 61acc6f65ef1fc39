// The line diff of two texts (the input split at its first NUL byte, or in
// the middle): its rows, read down one side, rebuild that side's lines
// exactly, and each row's kind matches the sides it has (same rows hold
// canonically equivalent lines, change rows two that are not).

#include "FuzzKit.h"

#include "core/mesh/LineDiff.h"

namespace {
// Lines compare as canonically equivalent texts.
QString canonical(const QString& line)
{
    return line.normalized(QString::NormalizationForm_C);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    qsizetype cut = in.indexOf('\0');
    const qsizetype skip = cut < 0 ? 0 : 1;
    if (cut < 0)
        cut = in.size() / 2;
    const QString left = QString::fromUtf8(in.left(cut));
    const QString right = QString::fromUtf8(in.mid(cut + skip));

    const QList<LineDiff::Row> rows = LineDiff::rows(left, right);
    QStringList l, r;
    for (const LineDiff::Row& row : rows) {
        switch (row.kind) {
        case LineDiff::Kind::Same:
            FUZZ_REQUIRE(row.left && row.right && canonical(*row.left) == canonical(*row.right),
                         "a same row with different sides");
            break;
        case LineDiff::Kind::Change:
            // Two equal lines in one changed run would make a longer common run.
            FUZZ_REQUIRE(row.left && row.right && canonical(*row.left) != canonical(*row.right),
                         "a change row without two different sides");
            break;
        case LineDiff::Kind::Del:
            FUZZ_REQUIRE(row.left && !row.right, "a deletion with a right side");
            break;
        case LineDiff::Kind::Add:
            FUZZ_REQUIRE(!row.left && row.right, "an addition with a left side");
            break;
        }
        if (row.left)
            l << *row.left;
        if (row.right)
            r << *row.right;
    }
    FUZZ_REQUIRE(l == LineDiff::lines(left), "the left lines are not rebuilt");
    FUZZ_REQUIRE(r == LineDiff::lines(right), "the right lines are not rebuilt");
    FUZZ_REQUIRE(l.join(QLatin1Char('\n')) == left && r.join(QLatin1Char('\n')) == right, "a text is not rebuilt");
    if (left == right) {
        for (const LineDiff::Row& row : rows)
            FUZZ_REQUIRE(row.kind == LineDiff::Kind::Same, "equal texts with a difference");
    }
    return 0;
}
