#include "core/Utf8Text.h"

#include <cstring>

namespace {

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where the next lone surrogate's three bytes start at or after `from`; -1
// when there is none. Its lead byte ED is followed by A0..BF only for a
// surrogate: in UTF-8 it takes 80..9F.
qsizetype nextSurrogate(QByteArrayView utf8, qsizetype from)
{
    const char* p = utf8.data();
    const qsizetype n = utf8.size();
    while (from + 3 <= n) {
        const void* at = std::memchr(p + from, 0xED, size_t(n - 2 - from));
        if (!at)
            return -1;
        const qsizetype i = static_cast<const char*>(at) - p;
        if ((uchar(p[i + 1]) & 0xE0) == 0xA0 && (uchar(p[i + 2]) & 0xC0) == 0x80)
            return i;
        from = i + 1;
    }
    return -1;
}

} // namespace

QByteArray Utf8Text::encoded(QStringView text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() * 3);
    const char16_t* u = text.utf16();
    const qsizetype n = text.size();
    qsizetype run = 0; // text[run, i) is still to be written as UTF-8
    for (qsizetype i = 0; i < n;) {
        if (isHigh(u[i]) && i + 1 < n && isLow(u[i + 1])) {
            i += 2;
            continue;
        }
        if (!isHigh(u[i]) && !isLow(u[i])) {
            ++i;
            continue;
        }
        out += text.sliced(run, i - run).toUtf8();
        out += char(0xE0 | (u[i] >> 12));
        out += char(0x80 | ((u[i] >> 6) & 0x3F));
        out += char(0x80 | (u[i] & 0x3F));
        run = ++i;
    }
    out += text.sliced(run).toUtf8();
    return out;
}

QString Utf8Text::decoded(QByteArrayView utf8)
{
    qsizetype at = nextSurrogate(utf8, 0);
    if (at < 0)
        return Text::fromUtf8(utf8);
    QString out;
    out.reserve(utf8.size());
    qsizetype from = 0;
    for (; at >= 0; at = nextSurrogate(utf8, from)) {
        out += Text::fromUtf8(utf8.sliced(from, at - from)); // a run after a surrogate may start with U+FEFF
        out += QChar(char16_t(0xD000 | ((uchar(utf8[at + 1]) & 0x3F) << 6) | (uchar(utf8[at + 2]) & 0x3F)));
        from = at + 3;
    }
    out += Text::fromUtf8(utf8.sliced(from));
    return out;
}
