#include "core/APIError.h"

APIError APIError::http(int status, const QString& message) { return {Kind::Http, status, message, {}}; }
APIError APIError::decoding(const QString& path) { return {Kind::Decoding, 0, {}, path}; }
APIError APIError::unauthorized() { return {Kind::Unauthorized, 0, {}, {}}; }
APIError APIError::forbidden() { return {Kind::Forbidden, 0, {}, {}}; }
APIError APIError::transport(const QString& text) { return {Kind::Transport, 0, text, {}}; }
APIError APIError::timedOut() { return {Kind::TimedOut, 0, {}, {}}; }
APIError APIError::cancelled() { return {Kind::Cancelled, 0, {}, {}}; }
APIError APIError::badUrl(const QString& path) { return {Kind::BadUrl, 0, {}, path}; }
APIError APIError::badBody() { return {Kind::BadBody, 0, {}, {}}; }

QString APIError::text() const
{
    switch (m_kind) {
    case Kind::Http:
        if (!m_message.isEmpty())
            return m_message;
        return QStringLiteral("Request failed (%1).").arg(m_status);
    case Kind::Decoding:
        return QStringLiteral("Unexpected response from %1.").arg(m_path);
    case Kind::Unauthorized:
        return QStringLiteral("Your session has ended. Sign in again.");
    case Kind::Forbidden:
        return QStringLiteral("This account is not allowed to do that.");
    case Kind::Transport:
        return m_message.isEmpty() ? QStringLiteral("The network connection failed.") : m_message;
    case Kind::TimedOut:
        return QStringLiteral("The request timed out.");
    case Kind::Cancelled:
        return QStringLiteral("The request was cancelled.");
    case Kind::BadUrl:
        return QStringLiteral("The address of the request is not valid.");
    case Kind::BadBody:
        return QStringLiteral("The request could not be encoded.");
    }
    return {};
}
