/*
 * Chooses the line shown for a failed action, and opens a web address only once UrlOpener has
 * accepted its strictly parsed form.
 */
#include "core/serviceconfig/SFNet.h"

#include "core/UrlOpener.h"

#include <QUrl>

QString SFNet::text(const SFError& error, const QString& fallback)
{
    if (error.kind() == APIError::Kind::BadUrl)
        return QStringLiteral("Invalid name");
    const QString t = error.text();
    return t.isEmpty() ? fallback : t;
}

bool SFNet::openHTTPS(const std::optional<QString>& address)
{
    if (!address || address->isEmpty())
        return false;
    const QUrl url(*address, QUrl::StrictMode);
    if (!UrlOpener::isSafeHttps(url))
        return false;
    return UrlOpener::open(url);
}
