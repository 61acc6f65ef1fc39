/*
 * Hands URLs to an installed function or, when there is none, to the desktop, with a stricter
 * entry for text that must be an https address.
 */
#include "core/UrlOpener.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)>& hook()
{
    static std::function<bool(const QUrl&)> h;
    return h;
}
} // namespace

bool UrlOpener::open(const QUrl& url)
{
    if (hook())
        return hook()(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::install(std::function<bool(const QUrl&)> opener) { hook() = std::move(opener); }

bool UrlOpener::isSafeHttps(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty() && url.userName().isEmpty() && url.password().isEmpty();
}

bool UrlOpener::openHttps(const QString& text)
{
    // Strict parsing leaves malformed text as an invalid URL, which the check below turns down.
    const QUrl url(text, QUrl::StrictMode);
    if (!isSafeHttps(url))
        return false;
    open(url);
    return true;
}
