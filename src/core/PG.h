#pragma once

#include "core/API.h"
#include "core/Call.h"
#include "core/Decode.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

// The toolbox of the account-level pages: date and number formatting, and
// the desktop services those pages need (browser, files, QR codes). Saving
// through a dialog is PG::save in kit/PGSave.h.
//
// A page sends through the API client with its own error rule
// (api.call<T>(..., ErrorRule::Pages); T = QByteArray for the raw body) and
// shows error.textOr(fallback) when the request or the decoding fails.
namespace PG {

// --- dates and numbers ---

// The timestamp as Fmt::date reads it, kept only when strictly after
// 2000-01-01 00:00:00 UTC.
std::optional<QDateTime> when(const std::optional<QString>& text);
// "just now" / "in a moment" under 45 s; then minutes, hours, days ("5m ago",
// "in 2h"), rounded half away from zero; from 60 days on, day(); "—" for none.
QString rel(const std::optional<QString>& text);
// Medium date and short time in the user's locale and time zone; "" for none.
QString full(const std::optional<QString>& text);
// "HH:mm" in the user's time zone (no year-2000 rule); "—" for none.
QString time(const std::optional<QString>& text);
// "MMM d, yyyy" in English, in the user's time zone.
QString day(const QDateTime& t);
// A whole number without a fraction ("3", "-0" prints "0"), else "%.2f".
QString num(double x);

// --- desktop services ---

// Opens an address in the default browser when it passes the application's
// https rule (UrlOpener::openHttps). Returns whether it was handed to the
// browser.
bool openHTTPS(const std::optional<QString>& text);

// Reduces a file name from the server to one safe name for a save dialog:
// its last path component, without control characters, without leading dots
// or surrounding spaces, at most 255 UTF-8 bytes; "download" when nothing is
// left.
QString safeFileName(const QString& name);
// A file name cut to at most maxBytes UTF-8 bytes (file systems limit a name
// to 255 bytes, not characters), at a character boundary (a whole grapheme:
// no half of an emoji or an accented letter), keeping a short extension
// ("." and up to 15 characters) when there is one. Every name suggested for a
// save goes through it.
QString fitFileName(const QString& name, qsizetype maxBytes = 255);

// Who may read a written file: the default (umask) or its owner alone, for
// files that hold secrets.
enum class FileAccess { Default, OwnerOnly };

// Writes `bytes` to `path` atomically (a temporary file then renamed).
// A `path` that is a symbolic link is replaced by the new file: nothing is
// ever written at a link's target, and a dangling link creates nothing
// where it points.
// With FileAccess::OwnerOnly the file is readable and writable by its owner
// only (0600) before any byte is written, also when it replaces a file that
// others could read. A failure is APIError::local with the system's text.
Result<bool> writeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Default);

// A QR code of the text's UTF-8 bytes (byte mode, error correction M): 8
// pixels per module, dark on white with a four-module quiet zone. A null
// image when no code can be made (text too long, or empty).
QImage qr(const QString& text);

} // namespace PG
