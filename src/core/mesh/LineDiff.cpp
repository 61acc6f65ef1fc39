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
    // L[i][j], the length of the longest common subsequence of a[i..] and
    // b[j..], is worked out row by row from the end keeping two rows only
    // (its values never exceed min(n, m), which the cell limit keeps at
    // 2,000 at most: 16 bits hold them). The walk back needs one answer per
    // cell, whether L[i][j + 1] >= L[i + 1][j] (the right line is taken
    // first), kept as one bit: an eighth of a megabyte per million cells.
    static_assert(tableLimit < qint64(65535) * 65535);
    const std::size_t w = std::size_t(m);
    std::vector<std::uint16_t> below(w + 1, 0);
    std::vector<std::uint16_t> row(w + 1, 0);
    std::vector<std::uint64_t> rightFirst((std::size_t(n) * w + 63) / 64, 0);
    for (qsizetype i = n - 1; i >= 0; --i) {
        const int ai = ia[std::size_t(i)];
        const std::size_t base = std::size_t(i) * w;
        row[w] = 0;
        for (qsizetype j = m - 1; j >= 0; --j) {
            const std::size_t jj = std::size_t(j);
            const std::uint16_t right = row[jj + 1];
            const std::uint16_t down = below[jj];
            row[jj] = ai == ib[jj] ? std::uint16_t(below[jj + 1] + 1) : std::max(down, right);
            const std::size_t k = base + jj;
            rightFirst[k >> 6] |= std::uint64_t(right >= down) << (k & 63);
        }
        std::swap(row, below);
    }
    auto takeRight = [&](qsizetype i, qsizetype j) {
        const std::size_t k = std::size_t(i) * w + std::size_t(j);
        return (rightFirst[k >> 6] >> (k & 63)) & 1U;
    };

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
            if (takeRight(i, j))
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
