#pragma once

#include "core/UserPane.h"

#include <QString>
#include <QUrl>

#include <optional>

class Nav;

// Where the link of an alert leads: a pane of this window, a page of the web
// application, or nowhere. Only links that begin with one "/" and hold no
// backslash are followed; the in-app paths are "/" (Projects), "/monitoring"
// and "/billing" (the query is ignored, the comparison is exact); any other
// link opens the web origin followed by the link, and only when that address
// is https on the web origin's own host, without user or password.
class SBLink {
public:
    SBLink() = delete;

    struct Route {
        std::optional<UserPane> pane; // an in-app pane
        std::optional<QUrl> url;      // a page of the web application
        bool isNone() const { return !pane && !url; }
    };

    // The decision alone.
    static Route route(const std::optional<QString>& link);
    // Follows the link: sets the pane, or opens the page through UrlOpener.
    static void open(const std::optional<QString>& link, Nav* nav);
};
