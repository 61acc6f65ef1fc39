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
// empty line ends a pending block that is not empty. Every other line is
// ignored. A block whose text grows beyond MaxPending bytes is dropped whole.
class SseReader {
public:
    static constexpr qsizetype MaxPending = 1 << 20; // 1 MiB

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
    qsizetype pendingSize() const { return m_line.size() + m_data.size(); }

private:
    void endLine(QList<Block>& out);

    QByteArray m_line;        // the line read so far (without its end)
    QByteArray m_data;        // the pending block
    qsizetype m_lineBytes = 0; // length of the current line, also when not kept
    bool m_afterCR = false;   // the last byte seen was a "\r"
    bool m_overflow = false;  // the current block went over the cap: drop it
};
