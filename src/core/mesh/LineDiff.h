#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The side-by-side comparison of two texts, line by line: the longest common
// subsequence of their lines worked out over the n x m table of line pairs
// (two rows of lengths and one bit per pair for the walk back), or, past
// `tableLimit` pairs, the lines paired by position.
// A pure function: no widgets, no state.
namespace LineDiff {

enum class Kind { Same, Del, Add, Change };

struct Row {
    std::optional<QString> left;
    std::optional<QString> right;
    Kind kind = Kind::Same;
    bool operator==(const Row&) const = default;
};

// n x m above this is paired by position; exactly this still uses the table.
constexpr qint64 tableLimit = 4'000'000;

// The lines of a text, split at every "\n": an empty text is one empty line,
// a final line feed gives a last empty line.
QStringList lines(const QString& text);

// The rows in display order. Every run of lines between two equal lines is
// shown as change rows pairing its deleted and added lines in order, then the
// leftover deletions or additions. On a tie the right line is taken first
// ("a\nb" against "b\na" gives add b, same a, del b).
QList<Row> rows(const QString& left, const QString& right);
QList<Row> rows(const QStringList& left, const QStringList& right);

} // namespace LineDiff
