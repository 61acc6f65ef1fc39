// The event-stream reader: the same blocks however the bytes are split into
// chunks, the same blocks as a plain reading of the whole stream, and bounded
// memory on the way.

#include "FuzzKit.h"

#include "core/SseReader.h"

#include <QList>

namespace {

// The stream read in one piece by the rules, written as plainly as possible:
// split into complete lines, collect the data lines, end blocks at empty ones.
QList<QByteArray> reference(const QByteArray& s, qsizetype cap)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(s.mid(start, i - start));
            if (c == '\r' && i + 1 < s.size() && s.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
    }
    // A line without its end is not complete yet.
    QList<QByteArray> blocks;
    QByteArray data;
    for (const QByteArray& l : lines) {
        if (l.isEmpty()) {
            if (!data.isEmpty() && data.size() <= cap)
                blocks.append(data);
            data.clear();
        } else if (l.startsWith("data: ")) {
            if (data.size() <= cap)
                data.append(l.mid(6));
        }
    }
    return blocks;
}

QList<QByteArray> read(SseReader& r, const QList<QByteArrayView>& chunks)
{
    QList<QByteArray> out;
    for (const QByteArrayView c : chunks) {
        for (const SseReader::Block& b : r.feed(c)) {
            FUZZ_REQUIRE(!b.data.isEmpty(), "an empty block was delivered");
            FUZZ_REQUIRE(b.data.size() <= r.cap(), "a block over the cap was delivered");
            FUZZ_REQUIRE(b.text == QString::fromUtf8(b.data), "text and bytes of a block differ");
            out.append(b.data);
        }
        FUZZ_REQUIRE(r.pendingSize() <= r.cap() + SseReader::MaxPrefix, "the reader holds too much");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: how to read the stream; second: the seed of the chunk sizes.
    // With the top bit set the cap is small (1 to 64 bytes), so the inputs
    // reach it; the reader's rule is the same for any cap.
    const uint8_t mode = data[0];
    fuzz::Rng rng(data[1] * 0x100000001ULL + size);
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);
    const qsizetype cap = (mode & 0x80) ? 1 + (mode & 63) : SseReader::MaxPending;

    SseReader whole(cap);
    const QList<QByteArray> once = read(whole, {QByteArrayView(stream)});
    FUZZ_REQUIRE(once == reference(stream, cap), "the reader disagrees with a plain reading");

    QList<QByteArrayView> chunks;
    for (qsizetype at = 0; at < stream.size();) {
        // Single bytes, or sizes below 64 (empty chunks too).
        const qsizetype n = (mode & 0x40) ? 1 : qsizetype(rng.below(64));
        const qsizetype take = qMin(n, stream.size() - at);
        chunks.append(QByteArrayView(stream).sliced(at, take));
        at += take;
    }
    SseReader split(cap);
    const QList<QByteArray> pieces = read(split, chunks);
    FUZZ_REQUIRE(pieces == once, "the blocks depend on how the bytes were split");

    // After a reset the reader starts clean.
    split.reset();
    FUZZ_REQUIRE(split.pendingSize() == 0, "reset kept bytes");
    FUZZ_REQUIRE(read(split, {QByteArrayView("data: z\n\n")}) == QList<QByteArray>{"z"}, "reset left state behind");
    return 0;
}
