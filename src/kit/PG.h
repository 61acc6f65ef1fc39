#pragma once

#include "core/API.h"
#include "core/Call.h"
#include "core/Decode.h"
#include "core/PGError.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The toolbox of the account-level pages: requests judged by their own error
// rule, decoding, error lines, date and number formatting, and the few
// desktop services those pages need (browser, save dialog, QR codes).
//
// A page sends with data() (or fetch(), which is data() then decode() with the
// same path) and shows msg(error, fallback) when either fails.
namespace PG {

// --- requests ---

// Judges a finished request: the body of a 2xx reply whatever it holds; any
// other status becomes a PGError whose message is the body's text "message"
// (even empty), else its text "error" (even empty), else "Your session has
// ended. Sign in again." for 401 or "Request failed (<status>)."; "code" is
// kept when it is a text, and the raw body always. Failures on the way
// (transport, cancellation, bad address) pass through unchanged.
PGResult<QByteArray> judge(const HttpResult& result);

// Sends one request through the client (token, notifications as for every
// request) and delivers judge() of it to `handler(PGResult<QByteArray>)`.
// The call belongs to `owner`: once the owner is gone nothing is delivered.
template <class F>
Call* data(const API& api, const QString& path, const QString& method, const std::optional<QJsonObject>& body,
           QObject* owner, F&& handler)
{
    return api.send(path, method, body, owner)->then(owner, [h = std::forward<F>(handler)](const HttpResult& r) {
        h(judge(r));
    });
}

// Decodes a body into T (T may be std::optional<R>: the body null is no
// record). Failure: PGError {0, no code, "Unexpected response from <path
// without its query>.", empty body}. No status is judged here.
template <class T>
PGResult<T> decode(const QString& path, const QByteArray& body)
{
    if (auto v = dec::parse<T>(body))
        return std::move(*v);
    return PGError{0, std::nullopt,
                   QStringLiteral("Unexpected response from %1.").arg(API::pathWithoutQuery(path)), {}};
}

// data() then decode<T>() with the same path; `handler(PGResult<T>)`.
template <class T, class F>
Call* fetch(const API& api, const QString& path, const QString& method, const std::optional<QJsonObject>& body,
            QObject* owner, F&& handler)
{
    return data(api, path, method, body, owner, [path, h = std::forward<F>(handler)](const PGResult<QByteArray>& r) {
        if (!r.ok())
            h(PGResult<T>(r.error()));
        else
            h(decode<T>(path, r.value()));
    });
}

// The line a page shows for an error: a PGError's message, or the fallback
// when that message is empty; the fallback for a cancellation; else the
// error's own description, or the fallback when that is empty.
QString msg(const PGFailure& error, const QString& fallback);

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

// Opens an address in the default browser when its scheme is https (any
// case) and it has a host; an address carrying a user name or password is
// refused as well. Returns whether it was handed to the browser.
bool openHTTPS(const std::optional<QString>& text);

// Reduces a file name from the server to one safe name for a save dialog:
// its last path component, without control characters, without leading dots
// or surrounding spaces, at most 255 UTF-8 bytes; "download" when nothing is
// left.
QString safeFileName(const QString& name);

// Asks where to save (FileChooser, pre-filled with the safe form of `name`,
// offering `contentType`), then writes `bytes` there atomically. `handler(
// PGResult<bool>)`: true when written, false when the user cancelled, a
// failure with the write error's text. Nothing runs once `owner` is gone.
void save(const QByteArray& bytes, const QString& name, const QString& contentType, QObject* owner,
          std::function<void(const PGResult<bool>&)> handler);

// Writes `bytes` to `path` atomically (a temporary file then renamed).
PGResult<bool> writeFile(const QString& path, const QByteArray& bytes);

// A QR code of the text's UTF-8 bytes (byte mode, error correction M): 8
// pixels per module, dark on white with a four-module quiet zone. A null
// image when no code can be made (text too long, or empty).
QImage qr(const QString& text);

} // namespace PG
