#include "core/Text.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

template <class Pred>
QString trimWith(QStringView text, Pred blank)
{
    qsizetype from = 0, to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from).toString();
}

constexpr QChar SliceMark(0x2026);
constexpr int SliceMostLines = 16;

// The first `n` characters of `text`, one fewer when the n-th is the first
// half of a surrogate pair.
QStringView sliceHead(const QString& text, qsizetype n)
{
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return QStringView(text).first(n);
}

// The last `n` characters of `text`, one fewer when the first of them is the
// second half of a surrogate pair.
QStringView sliceTail(const QString& text, qsizetype n)
{
    if (n > 0 && text.at(text.size() - n).isLowSurrogate())
        --n;
    return QStringView(text).last(n);
}

// `before`, the cut mark, then `after`.
QString sliceJoined(QStringView before, QStringView after = {})
{
    QString out;
    out.reserve(before.size() + 1 + after.size());
    out.append(before).append(SliceMark).append(after);
    return out;
}

} // namespace

QString Text::shownSlice(const QString& text, Qt::TextElideMode mode)
{
    switch (mode) {
    case Qt::ElideMiddle:
        if (text.size() <= 2 * ShownEnd)
            return text;
        return sliceJoined(sliceHead(text, ShownEnd), sliceTail(text, ShownEnd));
    case Qt::ElideLeft:
        if (text.size() <= ShownEnd)
            return text;
        return sliceJoined({}, sliceTail(text, ShownEnd));
    case Qt::ElideRight:
    case Qt::ElideNone:
        break;
    }
    if (text.size() <= ShownEnd)
        return text;
    return sliceJoined(sliceHead(text, ShownEnd));
}

QString Text::shownLinesSlice(const QString& text, int lines)
{
    const qsizetype most = ShownEnd * std::clamp(lines, 1, SliceMostLines);
    if (text.size() <= most)
        return text;
    return sliceJoined(sliceHead(text, most));
}

QString Text::trimSpaceTab(QStringView text)
{
    return trimWith(text, [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

QString Text::trimHorizontal(QStringView text)
{
    return trimWith(text, [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; });
}

QString Text::capitalized(const QString& text)
{
    QString out = text.toLower();
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i).isLetterOrNumber()) {
            if (start)
                out[i] = out.at(i).toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return out;
}

bool Text::shownContains(const QString& text, QStringView needle)
{
    if (text.size() <= 2 * ShownEnd + 1)
        return text.contains(needle, Qt::CaseInsensitive);
    const QStringView whole(text);
    return whole.left(ShownEnd).contains(needle, Qt::CaseInsensitive)
           || whole.right(ShownEnd).contains(needle, Qt::CaseInsensitive);
}

void Text::appendJsonQuoted(QString& out, const QString& text, Slash slash)
{
    const qsizetype n = text.size();
    out += QLatin1Char('"');
    // Characters that go as they are, appended a run at a time: a text of
    // megabytes is copied, not built a character after the other.
    const QChar* at = text.constData();
    qsizetype run = 0;
    auto flush = [&](qsizetype i) {
        if (i > run)
            out.append(at + run, i - run);
        run = i + 1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = at[i];
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != '"' && u != '\\' && u != '/' && u != 0xFEFF && !c.isSurrogate())
            continue;
        switch (u) {
        case '"': flush(i); out += QLatin1String("\\\""); break;
        case '\\': flush(i); out += QLatin1String("\\\\"); break;
        case '\b': flush(i); out += QLatin1String("\\b"); break;
        case '\f': flush(i); out += QLatin1String("\\f"); break;
        case '\n': flush(i); out += QLatin1String("\\n"); break;
        case '\r': flush(i); out += QLatin1String("\\r"); break;
        case '\t': flush(i); out += QLatin1String("\\t"); break;
        case '/':
            if (slash == Slash::Escaped) {
                flush(i);
                out += QLatin1String("\\/");
            }
            break;
        case 0xFEFF: flush(i); out += QLatin1String("\\ufeff"); break;
        default:
            if (c.isHighSurrogate() && i + 1 < n && at[i + 1].isLowSurrogate()) {
                ++i; // the pair goes as it is
            } else {
                // A control character, or a surrogate without its pair (it
                // has no UTF-8 form: only its escape keeps it).
                flush(i);
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            }
        }
    }
    flush(n);
    out += QLatin1Char('"');
}

QString Text::fromUtf8(QByteArrayView utf8)
{
    // Stateless: the bytes are read alone (a character cut at their end reads
    // as U+FFFD). ConvertInitialBom: a U+FEFF first is decoded, not dropped.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString Text::jsonQuoted(const QString& text, Slash slash)
{
    QString out;
    out.reserve(text.size() + 2);
    appendJsonQuoted(out, text, slash);
    return out;
}
