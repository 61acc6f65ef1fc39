#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// Terminal escape sequences in log messages, and the highlighting of search
// matches in them.
namespace SOAnsi {
// A control sequence (ESC "[" parameters "0-9;?", intermediates " "-"/", one
// final "@"-"~") or an operating-system command (ESC "]" ... BEL).
const QRegularExpression& re();

// The message without its escape sequences; unchanged when it has no ESC.
QString strip(const QString& message);

struct Range {
    int start = 0;
    int length = 0;
    bool operator==(const Range&) const = default;
};

// The matches of one query, compiled once and applied to many texts.
class Highlighter {
public:
    static constexpr int MaxMatches = 50;

    Highlighter() = default;
    // `regex` false: the query matches literally. Case-insensitive either way.
    Highlighter(const QString& query, bool regex);

    bool isActive() const { return m_active; }
    // The ranges to colour: the first 50 matches in text order (empty matches
    // count among the 50 but colour nothing). Nothing for an empty query or a
    // pattern that does not compile.
    QList<Range> ranges(const QString& text) const;
    // Whether the query matches somewhere in the text (false when inactive).
    bool matches(const QString& text) const;

private:
    QRegularExpression m_re;
    bool m_active = false;
};

// One-shot form of Highlighter::ranges.
QList<Range> highlight(const QString& text, const QString& query, bool regex);
} // namespace SOAnsi
