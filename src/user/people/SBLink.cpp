/*
 * Sorts a link into a pane, a page address or nothing in route(), which has no side effects;
 * open() then acts on that result alone.
 */
#include "user/people/SBLink.h"

#include "core/API.h"
#include "core/Nav.h"
#include "core/UrlOpener.h"

SBLink::Route SBLink::route(const std::optional<QString>& link)
{
    if (!link)
        return {};
    const QString& l = *link;
    if (!l.startsWith(QLatin1Char('/')) || l.startsWith(QLatin1String("//")) || l.contains(QLatin1Char('\\')))
        return {};
    const qsizetype q = l.indexOf(QLatin1Char('?'));
    // "/billing?x=1" is compared as "/billing", while "/billing/" matches no pane and goes on to
    // the web address.
    const QString path = q < 0 ? l : l.left(q);
    if (path == QLatin1String("/"))
        return {UserPane::canvas, std::nullopt};
    if (path == QLatin1String("/monitoring"))
        return {UserPane::monitoring, std::nullopt};
    if (path == QLatin1String("/billing"))
        return {UserPane::billing, std::nullopt};

    const QUrl origin = API::web();
    QString originText = origin.toString(QUrl::FullyEncoded);
    while (originText.endsWith(QLatin1Char('/')))
        originText.chop(1);
    const QUrl url(originText + l, QUrl::StrictMode);
    // Checked after joining, since only the parsed whole shows which host and port the address
    // really has.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != origin.host()
        || url.port() != origin.port() || !UrlOpener::isSafeHttps(url))
        return {};
    return {std::nullopt, url};
}

void SBLink::open(const std::optional<QString>& link, Nav* nav)
{
    const Route r = route(link);
    if (r.pane) {
        if (nav)
            nav->setUserPane(*r.pane);
    } else if (r.url) {
        UrlOpener::open(*r.url);
    }
}
