/*
 * Builds the application's errors through named constructors and puts them into words for the
 * user. Each builder fills the private constructor's slots in the order kind, status, message,
 * path, code, body, and leaves empty those its kind has no use for. text() then picks a sentence
 * by kind, and textOr() decides when a screen's own fallback replaces it.
 */
#include "core/APIError.h"

APIError APIError::http(int status, const QString& message)
{
    // An empty message becomes nullopt, so textOr() gives "Request failed (500)." for a 500;
    // refused() with a present but empty text gives the fallback instead.
    return refused(status, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}
APIError APIError::refused(int status, std::optional<QString> text, std::optional<QString> code, QByteArray body)
{
    return {Kind::Http, status, std::move(text), {}, std::move(code), std::move(body)};
}
APIError APIError::decoding(const QString& path) { return {Kind::Decoding, 0, std::nullopt, path}; }
APIError APIError::unauthorized(std::optional<QString> code, QByteArray body)
{
    return {Kind::Unauthorized, 401, std::nullopt, {}, std::move(code), std::move(body)};
}
APIError APIError::forbidden(std::optional<QString> code, QByteArray body)
{
    return {Kind::Forbidden, 403, std::nullopt, {}, std::move(code), std::move(body)};
}
APIError APIError::transport(const QString& text) { return {Kind::Transport, 0, text}; }
APIError APIError::timedOut() { return {Kind::TimedOut, 0, std::nullopt}; }
APIError APIError::cancelled() { return {Kind::Cancelled, 0, std::nullopt}; }
APIError APIError::badUrl(const QString& path) { return {Kind::BadUrl, 0, std::nullopt, path}; }
APIError APIError::badBody() { return {Kind::BadBody, 0, std::nullopt}; }
APIError APIError::local(const QString& text) { return {Kind::Local, 0, text}; }
APIError APIError::tooLarge() { return {Kind::TooLarge, 0, std::nullopt}; }

QString APIError::text() const
{
    switch (m_kind) {
    case Kind::Http:
        if (m_message && !m_message->isEmpty())
            return *m_message;
        return QStringLiteral("Request failed (%1).").arg(m_status);
    case Kind::Decoding:
        return QStringLiteral("Unexpected response from %1.").arg(m_path);
    case Kind::Unauthorized:
        return QStringLiteral("Your session has ended. Sign in again.");
    case Kind::Forbidden:
        return QStringLiteral("This account is not allowed to do that.");
    case Kind::Transport:
        return message().isEmpty() ? QStringLiteral("The network connection failed.") : message();
    case Kind::TimedOut:
        return QStringLiteral("The request timed out.");
    case Kind::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case Kind::BadUrl:
        return QStringLiteral("The address of the request is not valid.");
    case Kind::BadBody:
        return QStringLiteral("The request could not be encoded.");
    case Kind::Local:
        // This kind has no stock sentence: an empty text comes back empty, and textOr() then uses
        // the fallback.
        return message();
    case Kind::TooLarge:
        return QStringLiteral("The reply from Bremlo was too large.");
    }
    return {};
}

QString APIError::textOr(const QString& fallback) const
{
    if (isCancelled())
        return fallback;
    // Must come before text(), which turns an empty server text into "Request failed (404)."; that
    // is not empty, so the last line would never choose the fallback.
    if (hasServerText() && m_message->isEmpty())
        return fallback;
    const QString t = text();
    return t.isEmpty() ? fallback : t;
}
