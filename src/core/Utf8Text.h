#pragma once

#include "core/Decode.h"
#include "core/Text.h"

#include <QByteArray>
#include <QString>

// A server text kept as its UTF-8 bytes: where thousands of texts of a few
// kilobytes are held at once (a zone's record contents), they take about
// half the memory of QString's UTF-16, and each is decoded only when it is
// shown, copied or sent back. Copies share the bytes. Unlike TextLines, it
// keeps no index of its lines: it is read whole.
//
// A JSON string may hold a surrogate without its pair ("\ud800"), which
// UTF-8 has no form for (QString::toUtf8() writes "?" for it). Such a code
// unit is kept as the three bytes UTF-8 would give its value (ED A0..BF
// 80..BF, bytes no UTF-8 text holds) and reads back as that same unit, so
// the text goes back to the server as it came. Everything else is plain
// UTF-8, decoded by Text::fromUtf8 (a U+FEFF first stays).
class Utf8Text {
public:
    Utf8Text() = default;
    // Bytes as utf8() gives them: UTF-8, with a lone surrogate as above.
    explicit Utf8Text(const QByteArray& utf8) : m_utf8(exactly(utf8)) {}
    explicit Utf8Text(const QString& text) : m_utf8(exactly(encoded(text))) {}

    const QByteArray& utf8() const { return m_utf8; }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    // Its length in bytes.
    qsizetype size() const { return m_utf8.size(); }
    // The text, decoded: the same UTF-16 units it was made of (bytes that
    // are neither UTF-8 nor a lone surrogate read as U+FFFD).
    QString toString() const { return decoded(m_utf8); }

    // The bytes Utf8Text keeps for `text`, and the text of such bytes.
    static QByteArray encoded(QStringView text);
    static QString decoded(QByteArrayView utf8);
    // Text::shownSlice() of the text, decoding only the bytes the slice can
    // take (its start and its end): what a cell shows of a long text.
    QString shown(Qt::TextElideMode mode) const
    {
        // A UTF-16 unit takes at most three bytes (a pair, four for two units),
        // so each window holds at least ShownEnd units of the text, whole
        // characters only.
        constexpr qsizetype window = 3 * Text::ShownEnd + 4;
        const qsizetype n = m_utf8.size();
        if (n <= 2 * window)
            return Text::shownSlice(toString(), mode);
        const auto continuation = [this](qsizetype i) { return (uchar(m_utf8.at(i)) & 0xC0) == 0x80; };
        // A cut between the bytes of one character moves to its start (a
        // character has at most three bytes after its first).
        qsizetype headEnd = window;
        for (int k = 0; k < 3 && continuation(headEnd); ++k)
            --headEnd;
        qsizetype tailStart = n - window;
        for (int k = 0; k < 3 && continuation(tailStart); ++k)
            ++tailStart;
        // The start and the end alone, each longer than the slice takes of it:
        // the slice is the same as that of the whole text.
        return Text::shownSlice(decoded(QByteArrayView(m_utf8).first(headEnd))
                                    + decoded(QByteArrayView(m_utf8).sliced(tailStart)),
                                mode);
    }

    bool operator==(const Utf8Text& other) const
    {
        // Copies share their bytes: those are equal without reading them.
        return m_utf8.size() == other.m_utf8.size()
               && (m_utf8.constData() == other.m_utf8.constData() || m_utf8 == other.m_utf8);
    }

private:
    // `utf8` in a block of its own (shared when it is one already):
    // QString::toUtf8() reserves three bytes for every character, and
    // thousands of texts kept would hold three times their size; bytes of
    // QByteArray::fromRawData() (no block, capacity 0) are copied.
    static QByteArray exactly(const QByteArray& utf8)
    {
        return utf8.capacity() != utf8.size() ? QByteArray(utf8.constData(), utf8.size()) : utf8;
    }

    QByteArray m_utf8;
};

namespace dec {

// The decoding kit's reader: a JSON string, read as QString reads it (a
// value of any other type fails the record; a long one of a record that
// ReadsLongText comes straight as UTF-8), kept as UTF-8.
template <>
struct Codec<Utf8Text> {
    static Utf8Text read(const QJsonValue& v, const QString& where)
    {
        if (!v.isString())
            throw Failure{where};
        const QString s = v.toString();
        if (const QByteArray* lifted = detail::liftedText(s))
            return Utf8Text(*lifted);
        return Utf8Text(s);
    }
};

} // namespace dec
