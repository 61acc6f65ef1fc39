/*
 * Holds log lines in chunks and answers queries by line index, level and search text. Each line
 * enters through appendUtf8, which stores its text, a lower-cased copy, the offsets of both and a
 * flag byte with the level, so reading and filtering never classify again. Within a chunk, lines
 * are joined by line feeds. When the capacity is exceeded, dropOldest removes the whole front
 * chunk and takes its share out of the running totals. Indexes count from the oldest line still
 * held, so they shift after a drop.
 */
#include "core/serviceops/SOLogStore.h"

#include "core/Text.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// Only spaces of every kind and tabs (no line breaks, no carriage return).
bool blankText(QStringView s)
{
    for (const QChar c : s)
        if (c != QLatin1Char('\t') && c.category() != QChar::Separator_Space)
            return false;
    return true;
}

} // namespace

qsizetype SOLogStore::Chunk::end(qsizetype i) const
{
    // A line ends one byte before the next one starts, which leaves out the line feed. For
    // "ab\ncd" the starts are 0 and 3, so the ends are 2 and 5.
    return i + 1 < lines() ? qsizetype(starts[size_t(i + 1)]) - 1 : text.size();
}

void SOLogStore::clear()
{
    m_chunks.clear();
    m_size = 0;
    m_firstNumber = 0;
    m_bytes = 0;
    m_counts = {};
}

void SOLogStore::setCapacity(qsizetype lines)
{
    m_capacity = lines;
    // A capacity of 0 or less means no limit. Whole chunks are dropped, so the size may land below
    // the capacity, and the last chunk stays even when it alone exceeds it.
    while (m_capacity > 0 && m_size > m_capacity && m_chunks.size() > 1)
        dropOldest();
}

void SOLogStore::setText(const QString& text)
{
    clear();
    const QByteArray utf8 = text.toUtf8();
    const char* s = utf8.constData();
    const qsizetype n = utf8.size();
    qsizetype at = 0;
    // Runs once more after the last line feed, so "a\n" gives "a" and an empty line, and an empty
    // text gives one empty line.
    while (true) {
        const void* nl = std::memchr(s + at, '\n', size_t(n - at));
        const qsizetype end = nl ? static_cast<const char*>(nl) - s : n;
        appendUtf8(s + at, end - at);
        if (!nl)
            break;
        at = end + 1;
    }
}

void SOLogStore::appendLines(const QList<QString>& lines)
{
    for (const QString& l : lines)
        appendLine(l);
}

// The line must hold no line feed: nothing splits it here, and filter relies on it.
void SOLogStore::appendLine(QStringView line)
{
    const QByteArray utf8 = line.toUtf8();
    appendUtf8(utf8.constData(), utf8.size());
}

void SOLogStore::appendUtf8(const char* s, qsizetype n)
{
    // A new chunk starts only when the last one is full. locate depends on this, as it finds the
    // chunk by division.
    if (m_chunks.empty() || m_chunks.back().lines() >= ChunkLines) {
        if (!m_chunks.empty()) {
            // A full chunk never grows again: give back what growth reserved.
            Chunk& full = m_chunks.back();
            full.text.squeeze();
            full.lower.squeeze();
        }
        m_chunks.emplace_back();
        m_chunks.back().starts.reserve(ChunkLines);
        m_chunks.back().lowerStarts.reserve(ChunkLines);
        m_chunks.back().flags.reserve(ChunkLines);
    }
    Chunk& c = m_chunks.back();
    // The separator goes before each line but the first, and the offsets are taken after it, so a
    // line's start never points at a line feed.
    if (c.lines() > 0) {
        c.text.append('\n');
        c.lower.append('\n');
    }
    const qsizetype start = c.text.size();
    // The lower-cased copy needs its own offsets, because lower-casing can change the byte length:
    // the Kelvin sign takes three bytes, its lower-case "k" one.
    const qsizetype lowerStart = c.lower.size();
    c.text.append(s, n);
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(s[i]) < 0x80;
    quint8 flags = 0;
    SOLevel level;
    bool blank;
    if (ascii) {
        c.lower.resize(lowerStart + n);
        // Taken after the resize, which may move the buffer. ASCII lower-casing keeps the length,
        // so n bytes are enough.
        char* low = c.lower.data() + lowerStart;
        blank = true;
        for (qsizetype i = 0; i < n; ++i) {
            const char ch = s[i];
            low[i] = lowerAscii(ch);
            blank = blank && (ch == ' ' || ch == '\t');
        }
        level = SOLevels::classifyAscii(s, low, n);
    } else {
        const QString str = Text::fromUtf8(QByteArrayView(s, n));
        const QString lower = str.toLower();
        const QByteArray lower8 = lower.toUtf8();
        c.lower.append(lower8);
        level = SOLevels::classifyLowered(str, lower, lower8);
        blank = blankText(str);
        flags |= NonAscii;
    }
    flags |= quint8(level);
    // Blank lines keep a level in their flags but are left out of the counts; dropOldest has to
    // make the same exception, or the counts would drift.
    if (blank)
        flags |= Blank;
    else
        ++m_counts[size_t(level)];
    c.starts.push_back(quint32(start));
    c.lowerStarts.push_back(quint32(lowerStart));
    c.flags.push_back(flags);
    m_bytes += n;
    ++m_size;
    // One drop is enough here, since a call adds one line and a drop removes a full chunk.
    if (m_capacity > 0 && m_size > m_capacity && m_chunks.size() > 1)
        dropOldest();
}

void SOLogStore::dropOldest()
{
    const Chunk& c = m_chunks.front();
    // The totals are corrected before pop_front, because c refers to the chunk that it destroys.
    for (const quint8 f : c.flags)
        if (!(f & Blank))
            --m_counts[size_t(f & LevelMask)];
    m_size -= c.lines();
    // Grows by the number of lines removed, so this number plus an index still names the same line
    // after a drop.
    m_firstNumber += c.lines();
    // m_bytes counts lines without separators, so these are subtracted: "ab\ncd" has 5 bytes, less
    // 1 line feed, which gives 4.
    m_bytes -= c.text.size() - (c.lines() - 1);
    m_chunks.pop_front();
}

qsizetype SOLogStore::memoryBytes() const
{
    qsizetype total = 0;
    // Adds up capacities, not sizes, so space reserved but not yet filled is included.
    for (const Chunk& c : m_chunks)
        total += c.text.capacity() + c.lower.capacity()
            + qsizetype((c.starts.capacity() + c.lowerStarts.capacity()) * sizeof(quint32))
            + qsizetype(c.flags.capacity());
    return total;
}

std::pair<const SOLogStore::Chunk*, qsizetype> SOLogStore::locate(qsizetype i) const
{
    // Every chunk but the last is full.
    const qsizetype ci = i / ChunkLines;
    // The sign is tested by itself because integer division rounds toward zero, so a small
    // negative index could land in chunk 0.
    if (i < 0 || ci >= qsizetype(m_chunks.size()))
        return {nullptr, 0};
    const Chunk& c = m_chunks[size_t(ci)];
    const qsizetype li = i - ci * ChunkLines;
    if (li >= c.lines())
        return {nullptr, 0};
    return {&c, li};
}

QString SOLogStore::line(qsizetype i) const
{
    const auto [c, li] = locate(i);
    if (!c)
        return {};
    const qsizetype start = c->starts[size_t(li)];
    return Text::fromUtf8(QByteArrayView(c->text.constData() + start, c->end(li) - start));
}

SOLevel SOLogStore::level(qsizetype i) const
{
    const auto [c, li] = locate(i);
    // An index outside the store reads as Info, just as line returns an empty text for it.
    return c ? SOLevel(c->flags[size_t(li)] & LevelMask) : SOLevel::Info;
}

qsizetype SOLogStore::firstOf(SOLevel level) const
{
    qsizetype base = 0;
    for (const Chunk& c : m_chunks) {
        // Blank lines are considered too. No line is stored with the level All, so asking for it
        // gives -1.
        for (qsizetype i = 0; i < c.lines(); ++i)
            if (SOLevel(c.flags[size_t(i)] & LevelMask) == level)
                return base + i;
        base += c.lines();
    }
    return -1;
}

std::vector<quint32> SOLogStore::filter(SOLevel level, const QString& search) const
{
    std::vector<quint32> out;
    const auto passes = [level](quint8 f) { return level == SOLevel::All || SOLevel(f & LevelMask) == level; };
    const QString needle = search.toLower();
    if (needle.isEmpty()) {
        // For a single level, a quarter of the lines is only a first reservation; the vector grows
        // if more match.
        out.reserve(size_t(level == SOLevel::All ? m_size : m_size / 4));
        qsizetype base = 0;
        for (const Chunk& c : m_chunks) {
            const qsizetype n = c.lines();
            for (qsizetype i = 0; i < n; ++i)
                if (passes(c.flags[size_t(i)]))
                    out.push_back(quint32(base + i));
            base += n;
        }
        return out;
    }
    if (needle.contains(QLatin1Char('\n')))
        return out; // no single line holds a line feed
    // The lower-cased text of every line is held, so "the lower-cased line
    // contains the lower-cased search" is a byte search in it (UTF-8 never
    // matches in the middle of a character).
    const QByteArray n8 = needle.toUtf8();
    qsizetype base = 0;
    for (const Chunk& c : m_chunks) {
        const qsizetype n = c.lines();
        const char* t = c.lower.constData();
        const qsizetype size = c.lower.size();
        const quint32* starts = c.lowerStarts.data();
        qsizetype at = 0;
        qsizetype li = 0;
        while (at < size) {
            // Searches the rest of the chunk in one go instead of line by line. A hit cannot span
            // two lines, as the needle holds no line feed.
            const void* hit = memmem(t + at, size_t(size - at), n8.constData(), size_t(n8.size()));
            if (!hit)
                break;
            const quint32 pos = quint32(static_cast<const char*>(hit) - t);
            // Moves forward to the line that holds the hit. With starts 0, 3 and 6 and a hit at 4,
            // li stops at 1, because 6 lies beyond the hit.
            while (li + 1 < n && starts[li + 1] <= pos)
                ++li;
            if (passes(c.flags[size_t(li)]))
                out.push_back(quint32(base + li));
            if (li + 1 >= n)
                break;
            // Continues at the next line whether or not the level passed, so a line with several
            // hits is listed once and the result stays in ascending order.
            ++li;
            at = starts[li];
        }
        base += n;
    }
    return out;
}
