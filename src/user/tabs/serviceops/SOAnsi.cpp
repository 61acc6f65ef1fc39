/*
 * Strips terminal escape sequences from log text and finds the parts of a text that match a
 * search. A Highlighter compiles its query once in the constructor; ranges() and matches() then
 * reuse it and give nothing while m_active is false.
 */
#include "user/tabs/serviceops/SOAnsi.h"

const QRegularExpression& SOAnsi::re()
{
    static const QRegularExpression r(QStringLiteral("\x1b\\[[0-9;?]*[ -/]*[@-~]|\x1b\\][^\x07]*\x07"));
    return r;
}

QString SOAnsi::strip(const QString& message)
{
    // Skips the regular expression for the common line without an escape character.
    if (!message.contains(QChar(0x1b)))
        return message;
    QString out = message;
    out.remove(re());
    return out;
}

SOAnsi::Highlighter::Highlighter(const QString& query, bool regex)
{
    if (query.isEmpty())
        return;
    // Escaping makes a literal query "a.b" match only "a.b" and not "axb".
    m_re = QRegularExpression(regex ? query : QRegularExpression::escape(query),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::UseUnicodePropertiesOption);
    m_active = m_re.isValid();
}

QList<SOAnsi::Range> SOAnsi::Highlighter::ranges(const QString& text) const
{
    QList<Range> out;
    if (!m_active)
        return out;
    auto it = m_re.globalMatch(text);
    int seen = 0;
    while (it.hasNext() && seen < MaxMatches) {
        const QRegularExpressionMatch m = it.next();
        // Counted before the empty-match test, so the limit also bounds patterns that match
        // nothing. With "x*" on "axb" there are four matches but one range, {1, 1}.
        ++seen;
        const qsizetype start = m.capturedStart();
        const qsizetype len = m.capturedLength();
        if (len <= 0 || start < 0 || start + len > text.size())
            continue;
        out.append({int(start), int(len)});
    }
    return out;
}

bool SOAnsi::Highlighter::matches(const QString& text) const
{
    return m_active && m_re.match(text).hasMatch();
}

QList<SOAnsi::Range> SOAnsi::highlight(const QString& text, const QString& query, bool regex)
{
    return Highlighter(query, regex).ranges(text);
}
