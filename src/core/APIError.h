#pragma once

#include <QString>

// The error of the HTTP client. The first four kinds are the server's answers
// as the client judges them; the rest are failures on the way (nothing came
// back, or nothing was sent). text() is what the user reads.
class APIError {
public:
    enum class Kind {
        Http,         // status + message
        Decoding,     // path (without query)
        Unauthorized, // 401
        Forbidden,    // 403 without a message
        Transport,    // no connection, TLS failure, connection dropped...
        TimedOut,     // no data for longer than the request's idle time-out
        Cancelled,    // we cancelled it (owner gone, user pressed Cancel)
        BadUrl,       // the path did not form a URL: nothing was sent
        BadBody,      // the body could not be serialised faithfully: nothing was sent
    };

    static APIError http(int status, const QString& message);
    static APIError decoding(const QString& path);
    static APIError unauthorized();
    static APIError forbidden();
    static APIError transport(const QString& text);
    static APIError timedOut();
    static APIError cancelled();
    static APIError badUrl(const QString& path);
    static APIError badBody();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }       // Http only (0 otherwise)
    QString message() const { return m_message; } // Http: server message; Transport: system text
    QString path() const { return m_path; }       // Decoding, BadUrl

    bool isCancelled() const { return m_kind == Kind::Cancelled; }
    bool isHttp(int status) const { return m_kind == Kind::Http && m_status == status; }

    QString text() const;

    bool operator==(const APIError&) const = default;

private:
    APIError(Kind k, int status, QString message, QString path)
        : m_kind(k), m_status(status), m_message(std::move(message)), m_path(std::move(path)) {}
    Kind m_kind;
    int m_status = 0;
    QString m_message;
    QString m_path;
};
