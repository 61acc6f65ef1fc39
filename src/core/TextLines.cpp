/*
 * Finds and decodes single lines of a large UTF-8 text without decoding the rest. Construction
 * scans the bytes once for line breaks and leaves sparse marks; lineBytes() walks on from the
 * nearest earlier mark, and both line() overloads decode what it returns. DecodedLines keeps the
 * lines decoded last by line number alone, so it must be cleared when the text changes.
 */
#include "core/TextLines.h"

#include <algorithm>
#include <cstring>

TextLines::TextLines() : m_marks{Mark{0, 0}} {}

TextLines::TextLines(QByteArray utf8) : m_utf8(std::move(utf8))
{
    const char* data = m_utf8.constData();
    const qsizetype n = m_utf8.size();
    m_marks.append(Mark{0, 0});
    qsizetype line = 0;
    qsizetype at = 0;
    while (at < n) {
        const void* found = std::memchr(data + at, '\n', size_t(n - at));
        if (!found)
            break;
        at = static_cast<const char*>(found) - data + 1;
        if (at == n)
            break; // a final line break ends the last line
        ++line;
        const Mark& last = m_marks.constLast();
        if (line - last.line >= MarkLines || at - last.at >= MarkBytes)
            m_marks.append(Mark{line, at});
    }
    m_lines = line + 1;
}

TextLines::TextLines(const QString& text) : TextLines(text.toUtf8()) {}

QByteArrayView TextLines::lineBytes(qsizetype i) const
{
    if (i < 0 || i >= m_lines)
        return {};
    // The last mark at or before line i, then the line breaks after it.
    const auto mark = std::prev(std::upper_bound(m_marks.cbegin(), m_marks.cend(), i,
                                                 [](qsizetype line, const Mark& m) { return line < m.line; }));
    const char* data = m_utf8.constData();
    const qsizetype n = m_utf8.size();
    qsizetype from = mark->at;
    // i is below m_lines, so each of these line breaks exists and memchr does not return null
    // here.
    for (qsizetype k = mark->line; k < i; ++k)
        from = static_cast<const char*>(std::memchr(data + from, '\n', size_t(n - from))) - data + 1;
    const void* end = std::memchr(data + from, '\n', size_t(n - from));
    qsizetype to = end ? static_cast<const char*>(end) - data : n;
    if (to > from && data[to - 1] == '\r')
        --to;
    return QByteArrayView(data + from, to - from);
}

QString TextLines::line(qsizetype i) const { return Text::fromUtf8(lineBytes(i)); }

QString TextLines::line(qsizetype i, qsizetype maxChars) const
{
    // A character is at most 4 bytes: 4 * maxChars bytes hold maxChars whole
    // ones (a character cut at the end lies past them).
    const QByteArrayView bytes = lineBytes(i);
    // A negative maxChars takes no bytes, so the result is empty.
    return Text::fromUtf8(bytes.first(std::min(bytes.size(), 4 * std::max<qsizetype>(0, maxChars)))).left(maxChars);
}

bool TextLines::operator==(const TextLines& other) const
{
    // Copies share their bytes: those are equal without reading them.
    if (m_utf8.size() != other.m_utf8.size())
        return false;
    return m_utf8.constData() == other.m_utf8.constData() || m_utf8 == other.m_utf8;
}

QString DecodedLines::line(const TextLines& text, qsizetype i)
{
    for (const auto& [row, decoded] : std::as_const(m_lines))
        if (row == i)
            return decoded;
    QString decoded = text.line(i);
    m_chars += decoded.size();
    m_lines.append({i, decoded});
    // The line just added stays even when it alone exceeds MostChars. Lines leave in the order
    // they were decoded; a hit does not renew one.
    while (m_lines.size() > 1 && m_chars > MostChars) {
        m_chars -= m_lines.constFirst().second.size();
        m_lines.removeFirst();
    }
    return decoded;
}

void DecodedLines::clear()
{
    m_lines.clear();
    m_chars = 0;
}
