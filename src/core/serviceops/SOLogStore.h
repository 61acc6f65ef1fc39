#pragma once

#include "core/serviceops/SOLevel.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <vector>

// The numbered, classified lines of a log, held compactly: chunks of UTF-8
// text with an offset and a flag byte per line, plus a lower-cased copy of the
// text (with offsets of its own) for searching. Memory follows the text
// (about two bytes per ASCII character plus nine per line). Lines are never changed once stored; with a
// capacity set the oldest chunks go first (a ring of chunks), and every line
// keeps the number it was given.
class SOLogStore {
public:
    static constexpr qsizetype ChunkLines = 1 << 15;

    // Replaces everything with `text` split at every line feed; each piece is
    // a line, empty ones included ("" gives one empty line, a final line feed
    // one last empty line). A carriage return stays part of its line.
    void setText(const QString& text);
    // Appends lines (each without its line feed).
    void appendLines(const QList<QString>& lines);
    void appendLine(QStringView line);
    void clear();

    // Keep at most this many lines (0: no limit); the oldest whole chunks go.
    void setCapacity(qsizetype lines);

    qsizetype size() const { return m_size; }
    // The number of the first line held (0 until the ring drops lines).
    qint64 firstNumber() const { return m_firstNumber; }
    QString line(qsizetype i) const;
    SOLevel level(qsizetype i) const;
    qsizetype textBytes() const { return m_bytes; }
    // Bytes held for text, offsets and flags (both copies of the text).
    qsizetype memoryBytes() const;

    // Non-blank lines of a level (blank: only spaces of any kind and tabs).
    qsizetype count(SOLevel level) const { return m_counts[size_t(level)]; }

    // The positions (0 .. size()-1) of the lines whose level is `level` (All:
    // any) and whose lower-cased text contains `search` lower-cased (empty:
    // any), in order.
    std::vector<quint32> filter(SOLevel level, const QString& search) const;

    // The position of the first line of a level; -1 when there is none.
    qsizetype firstOf(SOLevel level) const;

private:
    enum Flag : quint8 { LevelMask = 0x07, NonAscii = 0x08, Blank = 0x10 };
    struct Chunk {
        QByteArray text;              // the lines joined by "\n"
        QByteArray lower;             // the same lower-cased (Unicode case mapping), joined by "\n"
        std::vector<quint32> starts;  // start of each line in text
        std::vector<quint32> lowerStarts; // start of each line in lower
        std::vector<quint8> flags;
        qsizetype lines() const { return qsizetype(flags.size()); }
        qsizetype end(qsizetype i) const;
    };

    void appendUtf8(const char* s, qsizetype n);
    void dropOldest();
    std::pair<const Chunk*, qsizetype> locate(qsizetype i) const;

    std::deque<Chunk> m_chunks;
    qsizetype m_size = 0;
    qint64 m_firstNumber = 0;
    qsizetype m_capacity = 0;
    qsizetype m_bytes = 0;
    std::array<qsizetype, 5> m_counts{};
};
