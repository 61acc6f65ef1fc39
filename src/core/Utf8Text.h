#pragma once

#include "core/Decode.h"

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
// UTF-8.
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
