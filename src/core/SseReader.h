#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Reads a server-sent event stream fed in chunks of any size.
//
// Lines end at "\n", "\r\n" or "\r" (also when a "\r" ends one chunk and the
// "\n" begins the next). A line that begins with exactly "data: " adds the
// rest of the line to the pending block, with nothing between the parts; an
// empty line ends a pending block that is not empty. Every other line
// (comments, other fields, "data:" without the blank) is ignored.
//
// Memory is bounded whatever the server sends: the data of one block may
// hold at most the cap, MaxPending bytes unless given (counted without the
// "data: " prefixes; a block of exactly the cap is delivered, a larger one is
// dropped whole); of any other line at most the first MaxPrefix bytes are held, until
// it is known not to be a data line, so a long comment costs nothing and
// leaves the blocks around it alone.
//
// In the EachDataLine mode every line that begins with "data:" is a block of
// its own at once, its text after the colon with the spaces and tabs around
// it removed; empty lines end nothing and nothing is joined (streams that
// send one record per line, such as the live log tail, read this way). The
// cap then holds for each line.
class SseReader {
public:
    static constexpr qsizetype MaxPending = qsizetype(8) << 20; // 8 MiB of data per block: a text of a mebibyte and its fields
    static constexpr qsizetype MaxPrefix = 6;        // "data: "

    // A reader whose blocks hold at most `maxPending` bytes of data.
    enum class Mode { Blocks, EachDataLine };

    explicit SseReader(qsizetype maxPending = MaxPending) : m_cap(maxPending) {}
    explicit SseReader(Mode mode, qsizetype maxPending = MaxPending) : m_cap(maxPending), m_mode(mode) {}
    Mode mode() const { return m_mode; }

    struct Block {
        QByteArray data; // the block's bytes as sent
        QString text;    // the same, decoded as UTF-8
    };

    // Feeds the next bytes of the stream; returns the blocks they completed,
    // in order.
    QList<Block> feed(QByteArrayView bytes);

    // Forgets any partial line and block (a new connection starts clean).
    void reset();

    // Bytes held for the partial line and the pending block.
    qsizetype pendingSize() const { return m_prefix.size() + m_data.size(); }
    qsizetype cap() const { return m_cap; }

private:
    enum class Line { Unknown, Data, Other };

    void take(QByteArrayView run); // bytes inside the current line
    void endLine(QList<Block>& out);

    qsizetype m_cap;
    Mode m_mode = Mode::Blocks;
    QByteArray m_prefix;         // the line's first bytes while its kind is unknown
    QByteArray m_data;           // the pending block
    Line m_kind = Line::Unknown; // what the current line is
    bool m_lineEmpty = true;     // no byte of the current line seen yet
    bool m_afterCR = false;      // the last byte seen was a "\r"
    bool m_overflow = false;     // the current block went over the cap: drop it
};
