/*
 * Turns backup records, progress events and download errors into the texts that rows, messages and
 * save prompts show. The functions keep no state. Display names are cut at grapheme boundaries so
 * a cut cannot split a visible character, while byte counts are divided down to megabytes and
 * percentages lose their fraction. Suggested file names take a stricter path: they are reduced to
 * a last component, refused when that is unusable, and then handed to PG::safeFileName. An absent
 * optional value gives a default text, a zero or no text at all.
 */
#include "core/database/DBBackupText.h"

#include "core/API.h"
#include "core/APIError.h"
#include "core/Fmt.h"
#include "core/PG.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

namespace DBBackupText {

namespace {

constexpr double MiB = 1048576.0;

// Grapheme cluster boundaries of `s` (the first is 0, the last s.size()).
QList<qsizetype> graphemes(const QString& s)
{
    QList<qsizetype> out;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    // With N characters the list holds N + 1 positions; an empty text leaves just this 0, so its
    // count is 0.
    out.append(0);
    while (f.toNextBoundary() > 0)
        out.append(f.position());
    if (out.last() != s.size())
        out.append(s.size());
    return out;
}

bool hasControl(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        char32_t u = c.unicode();
        // A surrogate pair is joined into one code point and both units are consumed, since the
        // category of half a pair says nothing about the character.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, s.at(i + 1));
            ++i;
        }
        const auto cat = QChar::category(u);
        // Format characters count as well: they are invisible, and one such as U+202E changes the
        // order in which a name reads.
        if (cat == QChar::Other_Control || cat == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

namespace {

// `name` on one line: each line break shows as a space.
QString oneLine(QString name)
{
    // This must come before the loop, which would turn the two units of a CRLF into two spaces.
    name.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : name)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f')
            || c == QChar(0x85) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return name;
}

// The first 12 and the last 4 characters of a name of more than 30, "..."
// between; a name of 30 or fewer whole.
QString cutName(const QString& name)
{
    const QList<qsizetype> at = graphemes(name);
    const qsizetype count = at.size() - 1;
    if (count <= 30)
        return name;
    // Position 12 starts the 13th character and position count - 4 the fourth from the end. For 31
    // plain letters this joins letters 1 to 12 and 28 to 31.
    return name.left(at.at(12)) + QStringLiteral("...") + name.mid(at.at(count - 4));
}

} // namespace

QString displayName(const DBBackup& b)
{
    const QString whole = b.filename.value_or(b.id);
    // A long name is read at its two ends only: its start holds far more
    // than 30 characters, and breaking the whole of a name of megabytes
    // into characters would hold the window.
    constexpr qsizetype kEnd = 1024;
    if (whole.size() > 2 * kEnd) {
        const QString head = oneLine(whole.left(kEnd));
        const QString tail = oneLine(whole.right(kEnd));
        const QList<qsizetype> first = graphemes(head);
        const QList<qsizetype> last = graphemes(tail);
        // More than 31 positions prove that the name exceeds 30 characters. More than 5 positions
        // in the tail leave a fifth character before the last four, so none of those is the one
        // that right() may have cut in two. A text with fewer, larger clusters falls through to
        // the full count.
        if (first.size() > 31 && last.size() > 5)
            return head.left(first.at(12)) + QStringLiteral("...") + tail.mid(last.at(last.size() - 5));
    }
    return cutName(oneLine(whole));
}

QString sizeMB(std::optional<double> bytes)
{
    // For example, 1572864 bytes are 1.5 megabytes and show as "1.50 MB".
    return Fmt::fixed(bytes.value_or(0) / 1024.0 / 1024.0, 2) + QStringLiteral(" MB");
}

QString mb1(std::optional<double> bytes) { return Fmt::fixed(bytes.value_or(0) / MiB, 1); }

QString wholePercent(double percent)
{
    // The fraction is dropped, not rounded: 99.9 shows as "99%", so "100%" does not appear early.
    const std::optional<qint64> whole = Fmt::truncToInt64(percent);
    return (whole ? QString::number(*whole) : Fmt::dash()) + QLatin1Char('%');
}

QString phaseLabel(const QString& phase)
{
    if (phase == QLatin1String("dumping"))
        return QStringLiteral("Dumping database");
    if (phase == QLatin1String("uploading"))
        return QStringLiteral("Encrypting & uploading");
    return QStringLiteral("Verifying");
}

QString progressAmount(const DBProgress& p)
{
    if (p.percent)
        return wholePercent(*p.percent);
    return mb1(p.dumpedBytes) + QStringLiteral(" MB");
}

std::optional<double> progressFraction(const DBProgress& p)
{
    if (!p.percent)
        return std::nullopt;
    return *p.percent / 100.0;
}

std::optional<QString> uploadDetail(const DBProgress& p)
{
    if (p.phase != QLatin1String("uploading"))
        return std::nullopt;
    QString out;
    // A total that is absent or zero gives no meaningful ratio, so the line then reports the bytes
    // read from the dump.
    if (p.totalBytes && *p.totalBytes > 0)
        out = mb1(p.processedBytes) + QStringLiteral(" / ") + mb1(p.totalBytes) + QStringLiteral(" MB processed");
    else
        out = mb1(p.dumpedBytes) + QStringLiteral(" MB read");
    if (p.uploadedBytes && *p.uploadedBytes > 0)
        out += QStringLiteral(" \u00B7 ") + mb1(p.uploadedBytes) + QStringLiteral(" MB uploaded");
    return out;
}

QString downloadAmount(std::optional<double> fraction, qint64 bytes)
{
    if (fraction)
        return wholePercent(*fraction * 100.0);
    return mb1(double(bytes)) + QStringLiteral(" MB");
}

QString deleteMessage(const DBBackup& b)
{
    return b.filename.value_or(QStringLiteral("The backup")) + QStringLiteral(" is deleted. This cannot be undone.");
}

std::optional<QString> safeComponent(const QString& text)
{
    QString s = text;
    // Trailing separators go first, or "dumps/a.sql/" would end in an empty component instead of
    // "a.sql". A text of separators alone becomes empty and is refused below.
    while (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')))
        s.chop(1);
    // Both separators count on every platform. Without one, both searches give -1 and cut + 1 is
    // 0, which keeps the whole text.
    const qsizetype cut = std::max(s.lastIndexOf(QLatin1Char('/')), s.lastIndexOf(QLatin1Char('\\')));
    s = s.mid(cut + 1);
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || hasControl(s))
        return std::nullopt;
    return s;
}

QString suggestedFileName(const DBBackup& b)
{
    // A file name that is present but refused falls through to the id, just like an absent one. An
    // id of "x/42" then gives "backup-42.sql".
    if (b.filename)
        if (const std::optional<QString> name = safeComponent(*b.filename))
            return PG::safeFileName(*name);
    if (const std::optional<QString> id = safeComponent(b.id))
        return PG::safeFileName(QStringLiteral("backup-") + *id + QStringLiteral(".sql"));
    return QStringLiteral("backup.sql");
}

QString copyPhase(const std::optional<QString>& phase)
{
    const QString p = phase.value_or(QString());
    if (p == QLatin1String("provisioning"))
        return QStringLiteral("Creating the new database");
    if (p == QLatin1String("copying"))
        return QStringLiteral("Copying data");
    if (p == QLatin1String("anonymizing"))
        return QStringLiteral("Anonymising");
    if (p == QLatin1String("verifying"))
        return QStringLiteral("Verifying");
    return QStringLiteral("Working");
}

QString copyKind(const std::optional<QString>& kind)
{
    // An absent kind equals neither text and so ends as "Restore".
    if (kind == QLatin1String("clone"))
        return QStringLiteral("Clone");
    if (kind == QLatin1String("pitr"))
        return QStringLiteral("Point in time");
    return QStringLiteral("Restore");
}

} // namespace DBBackupText

QString DBBackupText::downloadFailure(const APIError& error)
{
    // Only an HTTP error is worded by the download rule; the kinds without a case here keep the
    // error's own text.
    switch (error.kind()) {
    case APIError::Kind::Http:
        return API::worded(error, ErrorRule::BackupDownload).text();
    case APIError::Kind::Local:
        return QStringLiteral("Could not save the file.");
    case APIError::Kind::Cancelled:
        return QStringLiteral("Download cancelled.");
    default:
        return error.text();
    }
}
