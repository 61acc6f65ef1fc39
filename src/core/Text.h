#pragma once

#include <QString>
#include <QStringView>
#include <Qt>

// The shared text helpers: the trims the forms use, word capitals, and a
// JSON string literal. Each rule that differs from another has its own name,
// so a caller states which one it means.
namespace Text {

// Leading and trailing spaces (U+0020) and tabs removed; everything else
// stays, line breaks and other blanks included.
QString trimSpaceTab(QStringView text);
// Leading and trailing horizontal blanks removed: tabs and every Unicode space
// separator (U+0020, U+00A0, U+2003...). Line breaks stay.
QString trimHorizontal(QStringView text);

// Lower case with the first letter or digit of each word in upper case; a
// word is a run of letters and digits ("in-progress" gives "In-Progress").
QString capitalized(const QString& text);

// Whether a JSON string escapes "/" as "\/" (both are valid JSON).
enum class Slash { Plain, Escaped };
// `text` as a JSON string literal, quotes included: '"', '\' and the control
// characters escaped (\n, \r, \t, \b, \f by name, others as \u00XX in lower
// case), U+FEFF as \ufeff (a reader may take it for a byte order mark where it
// starts a string's bytes, and drop it: Qt's parser does), everything else as
// it is.
QString jsonQuoted(const QString& text, Slash slash = Slash::Plain);
// The same, appended to `out`.
void appendJsonQuoted(QString& out, const QString& text, Slash slash = Slash::Plain);

// The text of UTF-8 bytes a text was kept as (a server's text held as UTF-8):
// a U+FEFF at their start is the text's first character, which
// QString::fromUtf8 takes for a byte order mark and drops. Bytes that are not
// UTF-8 read as U+FFFD, as there. Every text kept as UTF-8 is decoded here.
QString fromUtf8(QByteArrayView utf8);

// The part of a text that is shown. Qt shapes the whole of a string it
// measures, elides, wraps or hands to assistive technology (a megabyte takes
// most of a second), and no cell, label or spoken name shows more than a few
// hundred characters of it; so whatever shows a text takes this slice first,
// while copying, saving and editing keep the whole text.
//
// For an elide mode: Qt::ElideRight (and Qt::ElideNone) keeps the first
// `ShownEnd` characters, Qt::ElideLeft the last, Qt::ElideMiddle the first and
// the last. A cut is marked with "…" where the text was taken out, so a slice
// that happens to fit its width still shows that the text goes on. A cut never
// splits a surrogate pair. A text within the bound comes back as it is (the
// same string, not a copy).
inline constexpr qsizetype ShownEnd = 1000;
QString shownSlice(const QString& text, Qt::TextElideMode mode = Qt::ElideRight);
// The slice of a text that wraps onto at most `lines` lines: the first
// `ShownEnd` characters for each line (at most 16 lines' worth), marked "…"
// when cut.
QString shownLinesSlice(const QString& text, int lines);

// Whether the part of `text` that is shown (its first and its last ShownEnd
// characters; a text within the bound whole) holds `needle`, ignoring case.
// A search over names finds what can be read of them, and a name of
// megabytes is not read whole for each row at each key pressed.
bool shownContains(const QString& text, QStringView needle);

// The value of one hexadecimal digit (either case), or -1 for any other character.
constexpr int hexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

} // namespace Text
