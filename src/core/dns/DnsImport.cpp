/*
 * Turns lines of TYPE NAME CONTENT into record bodies, and afterwards works out which lines are
 * still to be dealt with. Parsing keeps the raw lines and ties each record to its line's index, so
 * a count of created records is enough to remove the finished lines. That count is taken from the
 * front, so records have to be created in the plan's order.
 */
#include "core/dns/DnsImport.h"

#include "core/Text.h"
#include "core/dns/DnsRules.h"

#include <algorithm>

namespace {

// A run of spaces and tabs is one separator, so no token is empty and a blank line gives an empty
// list.
QStringList tokens(const QString& line)
{
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line.at(i) == QLatin1Char(' ') || line.at(i) == QLatin1Char('\t')))
            ++i;
        const qsizetype start = i;
        while (i < n && line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('\t'))
            ++i;
        if (i > start)
            out << line.mid(start, i - start);
    }
    return out;
}

// Lines end at "\r\n", "\n" or a lone "\r" (as the editor shows them): a
// carriage return is never content.
QStringList splitLines(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        out << text.mid(start, i - start);
        // Skips the line feed of a pair, which would otherwise add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    out << text.mid(start);
    return out;
}

} // namespace

DnsImport DnsImport::parse(const QString& text)
{
    DnsImport plan;
    for (const QString& piece : splitLines(text)) {
        const int index = int(plan.m_lines.size());
        plan.m_lines << piece;
        const QString line = Text::trimHorizontal(piece);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList t = tokens(line);
        if (t.size() < 3) {
            plan.m_skipped << index;
            continue;
        }
        // "txt @ v=spf1 -all" gives type TXT, name @ and content "v=spf1 -all"; ttl 1 means
        // automatic.
        QJsonObject body{{"type", t.at(0).toUpper()},
                         {"name", t.at(1)},
                         {"content", t.mid(2).join(QLatin1Char(' '))},
                         {"ttl", 1},
                         {"proxied", false}};
        plan.m_records << Record{index, body};
    }
    return plan;
}

QString DnsImport::remainingText(qsizetype created) const
{
    QList<bool> gone(m_lines.size(), false);
    // With three records and 2 created, the third record's line stays, along with comments and
    // skipped lines; blank lines are dropped.
    for (qsizetype i = 0; i < std::min(created, m_records.size()); ++i)
        gone[m_records.at(i).line] = true;
    QStringList out;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (!gone.at(i) && !Text::trimHorizontal(m_lines.at(i)).isEmpty())
            out << m_lines.at(i);
    return out.join(QLatin1Char('\n'));
}

std::optional<QString> DnsImport::skippedNote() const
{
    if (m_skipped.isEmpty())
        return std::nullopt;
    const qsizetype n = m_skipped.size();
    return QString::number(n) + (n == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"))
           + QStringLiteral(" skipped (need TYPE NAME CONTENT)");
}

DnsImportOutcome DnsImportOutcome::of(const DnsImport& plan, qsizetype created, const std::optional<QString>& failure)
{
    DnsImportOutcome o;
    o.created = created;
    o.failure = failure;
    o.note = plan.skippedNote();
    // Skipped lines keep this false even without a failure: two records created and one line
    // skipped leave that line in remainingText, with reloads true.
    o.closes = !failure && !o.note;
    o.remainingText = o.closes ? QString() : plan.remainingText(created);
    o.reloads = !failure && created > 0;
    return o;
}
