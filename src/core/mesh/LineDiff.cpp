#include "core/mesh/LineDiff.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace LineDiff {

QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

QList<Row> rows(const QString& left, const QString& right)
{
    return rows(lines(left), lines(right));
}

namespace {

// Lines compare equal when they are canonically equivalent: the key of a
// line that is not plain ASCII is its NFC form.
QStringList keys(const QStringList& lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines) {
        bool ascii = true;
        for (QChar c : line)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        out.append(ascii ? line : line.normalized(QString::NormalizationForm_C));
    }
    return out;
}

} // namespace

// Each distinct key as a small number, so the table compares integers.
static void intern(const QStringList& ka, const QStringList& kb, std::vector<int>& ia, std::vector<int>& ib)
{
    QHash<QString, int> ids;
    ids.reserve(ka.size() + kb.size());
    auto id = [&ids](const QString& k) { return *ids.insert(k, int(ids.size())); };
    ia.reserve(std::size_t(ka.size()));
    for (const QString& k : ka)
        ia.push_back(ids.contains(k) ? ids.value(k) : id(k));
    ib.reserve(std::size_t(kb.size()));
    for (const QString& k : kb)
        ib.push_back(ids.contains(k) ? ids.value(k) : id(k));
}

QList<Row> rows(const QStringList& a, const QStringList& b)
{
    const QStringList ka = keys(a);
    const QStringList kb = keys(b);
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    QList<Row> out;
    if (qint64(n) * qint64(m) > tableLimit) {
        const qsizetype k = std::max(n, m);
        out.reserve(k);
        for (qsizetype i = 0; i < k; ++i) {
            std::optional<QString> l = i < n ? std::optional<QString>(a.at(i)) : std::nullopt;
            std::optional<QString> r = i < m ? std::optional<QString>(b.at(i)) : std::nullopt;
            const Kind kind = l && r ? (ka.at(i) == kb.at(i) ? Kind::Same : Kind::Change) : (l ? Kind::Del : Kind::Add);
            out.append({std::move(l), std::move(r), kind});
        }
        return out;
    }

    std::vector<int> ia;
    std::vector<int> ib;
    intern(ka, kb, ia, ib);
    // L[i][j]: the length of the longest common subsequence of a[i..] and
    // b[j..], one flat array filled row by row from the end. Its values never
    // exceed min(n, m), which the cell limit keeps at 2,000 at most: 16 bits
    // hold them, halving the table.
    static_assert(tableLimit < qint64(65535) * 65535);
    const std::size_t w = std::size_t(m) + 1;
    std::vector<std::uint16_t> L((std::size_t(n) + 1) * w, 0);
    for (qsizetype i = n - 1; i >= 0; --i) {
        std::uint16_t* row = L.data() + std::size_t(i) * w;
        const std::uint16_t* below = row + w;
        const int ai = ia[std::size_t(i)];
        for (qsizetype j = m - 1; j >= 0; --j)
            row[j] = ai == ib[std::size_t(j)] ? std::uint16_t(below[j + 1] + 1) : std::max(below[j], row[j + 1]);
    }
    auto at = [&](qsizetype i, qsizetype j) { return L[std::size_t(i) * w + std::size_t(j)]; };

    QStringList deleted;
    QStringList added;
    auto flush = [&] {
        const qsizetype k = std::max(deleted.size(), added.size());
        for (qsizetype x = 0; x < k; ++x) {
            std::optional<QString> l = x < deleted.size() ? std::optional<QString>(deleted.at(x)) : std::nullopt;
            std::optional<QString> r = x < added.size() ? std::optional<QString>(added.at(x)) : std::nullopt;
            const Kind kind = l && r ? Kind::Change : (l ? Kind::Del : Kind::Add);
            out.append({std::move(l), std::move(r), kind});
        }
        deleted.clear();
        added.clear();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        if (i < n && j < m && ia[std::size_t(i)] == ib[std::size_t(j)]) {
            flush();
            out.append({a.at(i), b.at(j), Kind::Same});
            ++i;
            ++j;
        } else if (i < n && j < m) {
            if (at(i, j + 1) >= at(i + 1, j))
                added.append(b.at(j++));
            else
                deleted.append(a.at(i++));
        } else if (i < n) {
            deleted.append(a.at(i++));
        } else if (j < m) {
            added.append(b.at(j++));
        } else {
            flush();
            return out;
        }
    }
}

} // namespace LineDiff
