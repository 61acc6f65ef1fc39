#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The bulk import's text: one record per line as "TYPE NAME CONTENT".
// Lines end at "\r\n", a line feed or a lone carriage return (a carriage
// return is never content), so the text kept after a run, whose lines are
// joined by line feeds, reads back as the same lines.
// Surrounding spaces and tabs are ignored, and blank lines and lines
// starting with "#" are not records. Tokens are runs of characters other
// than space and tab; the type is upper-cased, the name kept as typed, and
// the third and later tokens are the content, joined by one space. A line
// with fewer than three tokens is skipped and stays in the text.
//
// Records are sent one at a time in text order; what is left of the text
// after a run is what was not created.
class DnsImport {
public:
    struct Record {
        int line = 0;     // index into lines()
        QJsonObject body; // {"type", "name", "content", "ttl": 1, "proxied": false}
    };

    static DnsImport parse(const QString& text);

    const QStringList& lines() const { return m_lines; }
    const QList<Record>& records() const { return m_records; }
    const QList<int>& skipped() const { return m_skipped; } // indexes into lines()

    // The text without the first `created` records: the lines that were not
    // created, in order, blank lines dropped. Empty when nothing is left.
    QString remainingText(qsizetype created) const;
    // "1 line skipped (need TYPE NAME CONTENT)", "3 lines skipped ..."; none
    // when no line was skipped.
    std::optional<QString> skippedNote() const;

private:
    QStringList m_lines;
    QList<Record> m_records;
    QList<int> m_skipped;
};

// How one import ended, and what the sheet does with it.
struct DnsImportOutcome {
    qsizetype created = 0;           // records created, in text order
    std::optional<QString> failure;  // the failing line's error text (already worded)
    QString remainingText;           // what the sheet keeps
    std::optional<QString> note;     // the skipped-lines note
    bool closes = false;             // every line was sent and none skipped: close and empty
    bool reloads = false;            // records were created and nothing failed

    static DnsImportOutcome of(const DnsImport& plan, qsizetype created, const std::optional<QString>& failure);
};
