#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How a refused reply (a status outside 200..299) is put into words. Each
// family of screens keeps the order its users know; API::check applies one.
enum class ErrorRule {
    // The client's own order, used by nearly every screen: a 401 is "Your
    // session has ended. Sign in again." whatever the body says; then the
    // body's "message" when it is a non-empty text; a 403 without one is
    // "This account is not allowed to do that."; then a non-empty text
    // "error"; else "Request failed (<status>).".
    Client,
    // The account-level pages: a text "message" wins even when empty, then a
    // text "error" (even empty); else a 401 is "Your session has ended. Sign
    // in again." and any other status "Request failed (<status>)." (no 403
    // text). An empty text makes the page show its own fallback (textOr).
    Pages,
    // The database tabs: a 401 is "Your session has ended. Sign in again."
    // whatever the body says; then a text "message" even when empty, else a
    // text "error"; a 403 with no text (or an empty one) is "This account is
    // not allowed to do that.". The server's text is always present on the
    // error (empty when the body had none), so a tab's fallback (textOr)
    // replaces an empty one.
    Database,
    // The service drawer's core tabs (Overview, Usage, Deployments, PR
    // Previews, Domains): a 403 is "This account is not allowed to do that."
    // and a 401 "Your session has ended. Sign in again." whatever the body
    // says; then a text "message" (even empty), else a text "error"; an empty
    // text is "Request failed (<status>).".
    Service,
    // The service configuration and storage tabs (Settings, Variables,
    // Security, Mesh, Storage): a 401 is "Your session has ended. Sign in
    // again." (the body unread); else the text "message" of the body's first
    // 64 KB even when empty, else its text "error"; when that is empty, "This
    // account is not allowed to do that." for a 403 and "Request failed
    // (<status>)." for any other status.
    ServiceConfig,

    // A watchlist flag's status change: a text "message" alone (even empty),
    // else "Could not update the flag (<status>)." for every status.
    AdminFlag,

    // A database backup's download: a non-empty text "message"; else a 401
    // is "Your session has ended. Sign in again."; else "Download failed
    // (<status>)." (a redirect, never followed, too).
    BackupDownload,
};

// The one error of the application: every request, decoding and local
// failure reports one. The first four kinds are the server's answers as the
// client judges them; the rest are failures on the way (nothing came back, or
// nothing was sent) or on this machine. text() is what the user reads;
// textOr(fallback) is the same with the screen's own words where the error
// has none.
class APIError {
public:
    enum class Kind {
        Http,         // a refused reply: status, the server's text (if any), code, body
        Decoding,     // path (without query)
        Unauthorized, // 401
        Forbidden,    // 403 without a message
        Transport,    // no connection, TLS failure, connection dropped...
        TimedOut,     // no data for longer than the idle time-out, or past the total deadline
        Cancelled,    // we cancelled it (owner gone, user pressed Cancel)
        BadUrl,       // the path did not form a URL: nothing was sent
        BadBody,      // the body could not be serialised faithfully: nothing was sent
        Local,        // a failure on this machine (a file that could not be written...)
        TooLarge,     // the reply's body went past what a buffered request may hold
    };

    // A refused reply whose server text is `message` (empty: the server gave none).
    static APIError http(int status, const QString& message);
    // A refused reply in full: the text the server gave (none, or a text that
    // may be empty), the body's "code" when it is a text, and the raw body.
    static APIError refused(int status, std::optional<QString> text, std::optional<QString> code = std::nullopt,
                            QByteArray body = {});
    static APIError decoding(const QString& path);
    static APIError unauthorized(std::optional<QString> code = std::nullopt, QByteArray body = {});
    static APIError forbidden(std::optional<QString> code = std::nullopt, QByteArray body = {});
    static APIError transport(const QString& text);
    static APIError timedOut();
    static APIError cancelled();
    static APIError badUrl(const QString& path);
    static APIError badBody();
    static APIError local(const QString& text);
    static APIError tooLarge();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }  // Http, Unauthorized (401), Forbidden (403); 0 otherwise
    QString message() const { return m_message.value_or(QString()); } // Http: the server's text; Transport, Local: the text
    bool hasServerText() const { return m_kind == Kind::Http && m_message.has_value(); }
    const std::optional<QString>& code() const { return m_code; } // a refused reply's text "code"
    const QByteArray& body() const { return m_body; }                // a refused reply's raw body
    QString path() const { return m_path; }                          // Decoding, BadUrl

    bool isCancelled() const { return m_kind == Kind::Cancelled; }
    bool isHttp(int status) const { return m_kind == Kind::Http && m_status == status; }

    // The error's own description.
    QString text() const;
    // What a screen shows: `fallback` for a cancellation, for a server text
    // that is present but empty, and for an error without a description;
    // else text().
    QString textOr(const QString& fallback) const;

    bool operator==(const APIError&) const = default;

private:
    APIError(Kind k, int status, std::optional<QString> message, QString path = {},
             std::optional<QString> code = std::nullopt, QByteArray body = {})
        : m_kind(k), m_status(status), m_message(std::move(message)), m_path(std::move(path)), m_code(std::move(code)),
          m_body(std::move(body))
    {
    }
    Kind m_kind;
    int m_status = 0;
    std::optional<QString> m_message;
    QString m_path;
    std::optional<QString> m_code;
    QByteArray m_body;
};
