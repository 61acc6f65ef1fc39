#include "core/PG.h"

#include "core/Fmt.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QRegularExpression>
#include <QSaveFile>

#include <qrencode.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

// The locale's long date without the weekday and with short month names:
// the nearest Qt has to a medium date style.
QString mediumDatePattern(const QLocale& loc)
{
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    QString f = loc.dateFormat(QLocale::LongFormat);
    f.remove(weekday);
    f.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    while (!f.isEmpty() && (f.front().isSpace() || f.front() == QLatin1Char(',')))
        f.remove(0, 1);
    while (!f.isEmpty() && (f.back().isSpace() || f.back() == QLatin1Char(',')))
        f.chop(1);
    return f;
}

} // namespace

namespace PG {

std::optional<QDateTime> when(const std::optional<QString>& text)
{
    auto t = Fmt::date(text);
    static constexpr qint64 year2000 = 946684800000LL; // 2000-01-01T00:00:00Z in ms
    if (!t || t->toMSecsSinceEpoch() <= year2000)
        return std::nullopt;
    return t;
}

QString rel(const std::optional<QString>& text)
{
    const auto t = when(text);
    if (!t)
        return QStringLiteral("—");
    // The date only when no relative time is given: it reads the local zone.
    if (auto r = Fmt::relative(*t, Timers::current()->now(), Fmt::RelativeRule::rounded()))
        return *std::move(r);
    return day(*t);
}

QString full(const std::optional<QString>& text)
{
    const auto t = when(text);
    if (!t)
        return QString();
    const QLocale loc;
    const QDateTime local = t->toLocalTime();
    return loc.toString(local.date(), mediumDatePattern(loc)) + QStringLiteral(", ")
        + loc.toString(local.time(), loc.timeFormat(QLocale::ShortFormat));
}

QString time(const std::optional<QString>& text)
{
    const auto t = Fmt::date(text);
    if (!t)
        return QStringLiteral("—");
    return QLocale::c().toString(t->toLocalTime().time(), QStringLiteral("HH:mm"));
}

QString day(const QDateTime& t)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(t.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString num(double x)
{
    if (std::isinf(x))
        return QStringLiteral("—");
    if (x == std::round(x)) { // false for NaN, which prints through "%.2f"
        // Whole values inside the 64-bit range convert exactly; larger ones
        // print their digits without a fraction.
        if (x > -9.2e18 && x < 9.2e18)
            return QString::number(qint64(x)); // -0.0 gives 0
        return Fmt::fixed(x, 0);
    }
    return Fmt::fixed(x, 2);
}

bool openHTTPS(const std::optional<QString>& text) { return text && UrlOpener::openHttps(*text); }

QString safeFileName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s = s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
    // Control and format characters (including direction overrides that can
    // disguise an extension) go.
    QString kept;
    kept.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::surrogateToUcs4(c, s.at(i + 1));
            const auto cat = QChar::category(u);
            if (cat != QChar::Other_Format && cat != QChar::Other_Control)
                kept.append(s.mid(i, 2));
            ++i;
            continue;
        }
        if (c.isSurrogate())
            continue;
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format)
            continue;
        kept.append(c);
    }
    s = kept.trimmed();
    while (s.startsWith(QLatin1Char('.')) || s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    s = fitFileName(s);
    return s.isEmpty() ? QStringLiteral("download") : s;
}

QString fitFileName(const QString& name, qsizetype maxBytes)
{
    // A character is at least a byte: a longer name never fits.
    if (name.size() <= maxBytes && name.toUtf8().size() <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ext = (dot > 0 && name.size() - dot <= 16) ? name.mid(dot) : QString();
    if (ext.toUtf8().size() >= maxBytes)
        ext.clear();
    const qsizetype budget = maxBytes - ext.toUtf8().size();
    // The longest run of whole graphemes from the start that fits: found in
    // the stem's first budget + 1 characters, past which nothing fits (a
    // grapheme's ends are found from its left, so they are the same there).
    const QString stem = (ext.isEmpty() ? name : name.left(dot)).left(budget + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0, bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        const qsizetype more = QStringView(stem).mid(end, next - end).toUtf8().size();
        if (bytes + more > budget)
            break;
        bytes += more;
        end = next;
    }
    return stem.left(end).trimmed() + ext;
}

namespace {

// Writes `bytes` at `path` through QSaveFile: a temporary file beside it,
// renamed over it on commit (QSaveFile resolves a symbolic link first).
Result<bool> saveThrough(const QString& path, const QByteArray& bytes, FileAccess access)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return APIError::local(file.errorString());
    // The temporary file is renamed over the target with its own mode, so
    // setting it here is what the finished file gets.
    if (access == FileAccess::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return APIError::local(why);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return APIError::local(why);
    }
    if (!file.commit())
        return APIError::local(file.errorString());
    return true;
}

} // namespace

Result<bool> writeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    const QFileInfo chosen(path);
    if (!chosen.isSymbolicLink())
        return saveThrough(path, bytes, access);
    // The user chose the link's name, not what it points at: the file is
    // written complete beside the link under a name of its own, then renamed
    // over the link, which replaces the link itself (rename() never follows
    // a link at its destination). A dangling link is replaced the same way.
    const QDir dir = chosen.dir();
    QString fresh;
    for (int attempt = 0; attempt < 16 && fresh.isEmpty(); ++attempt) {
        const QString name = QLatin1Char('.') + chosen.fileName() + QLatin1Char('.')
                             + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part");
        const QFileInfo candidate(dir.filePath(name));
        if (!candidate.exists() && !candidate.isSymbolicLink())
            fresh = candidate.filePath();
    }
    if (fresh.isEmpty())
        return APIError::local(QStringLiteral("No free file name next to %1").arg(chosen.fileName()));
    const Result<bool> written = saveThrough(fresh, bytes, access);
    if (!written.ok())
        return written;
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = qt_error_string(errno);
        QFile::remove(fresh);
        return APIError::local(why);
    }
    return true;
}

QImage qr(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The largest code holds under 3 KB; anything far beyond never fits.
    if (utf8.isEmpty() || utf8.size() > 8192)
        return {};
    QRcode* code = QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return {};
    constexpr int scale = 8;
    constexpr int quiet = 4; // modules of white around the code
    const int w = code->width;
    const int side = (w + 2 * quiet) * scale;
    QImage img(side, side, QImage::Format_RGB32);
    if (img.isNull()) {
        QRcode_free(code);
        return {};
    }
    img.fill(Qt::white);
    const QRgb dark = qRgb(0, 0, 0);
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!(code->data[y * w + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine((y + quiet) * scale + dy));
                for (int dx = 0; dx < scale; ++dx)
                    line[(x + quiet) * scale + dx] = dark;
            }
        }
    }
    QRcode_free(code);
    return img;
}

} // namespace PG
