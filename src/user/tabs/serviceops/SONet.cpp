/*
 * Forms the addresses and connections behind the operations tabs: a socket address from the API
 * base, a page for the browser, or an event stream that the caller has yet to start.
 */
#include "user/tabs/serviceops/SONet.h"

#include "core/SseConnection.h"
#include "core/UrlOpener.h"

std::optional<QUrl> SONet::socketURL(const QString& path, const QString& query)
{
    QUrl url(API::base(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    else
        return std::nullopt;
    // Both parts are already escaped, so the path is read encoded and set in tolerant mode;
    // decoded mode would escape the percent signs again, turning %20 into %2520.
    url.setPath(url.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool SONet::openHTTPS(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !UrlOpener::isSafeHttps(url))
        return false;
    return UrlOpener::open(url);
}

SseConnection* SONet::tail(const ApiPath& path, std::function<API()> api, QObject* parent)
{
    SseConnection::Options options;
    options.reopen = false;
    options.idleTimeoutMs = StreamIdleMs;
    options.mode = SseReader::Mode::EachDataLine;
    return new SseConnection(path, std::move(api), options, parent);
}
