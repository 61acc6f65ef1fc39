#include "core/RawRequest.h"

bool RawRequest::allowed(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

Result<BuiltRequest> RawRequest::build(const API& api, const ApiPath& path, On401 on401, const Options& options)
{
    // The client's own request for a bodiless GET (no JSON content type and
    // no "{}" body), with its address checks (unsafe segments, rewriting by
    // Qt) and its connection rules.
    Result<BuiltRequest> built = api.request(path, QStringLiteral("GET"));
    if (!built.ok())
        return built;
    BuiltRequest b = std::move(built).value();
    if (!allowed(b.request.url()))
        return APIError::badUrl(path);
    b.method = options.method;
    b.on401 = on401;
    // A null value removes the header.
    b.request.setRawHeader("Accept", options.accept.isEmpty() ? QByteArray() : options.accept);
    if (!options.contentType.isEmpty())
        b.request.setRawHeader("Content-Type", options.contentType);
    b.request.setTransferTimeout(options.idleMs);
    return b;
}
