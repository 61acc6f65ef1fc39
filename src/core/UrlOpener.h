#pragma once

#include <QUrl>

#include <functional>

// Opens addresses in the desktop's browser. Tests install a recorder so no
// browser is ever started.
class UrlOpener {
public:
    static bool open(const QUrl& url);
    static void install(std::function<bool(const QUrl&)> opener); // empty restores the desktop's

    // The address rule for URLs from the server or the user: https, a host,
    // no user name and no password.
    static bool isSafeHttps(const QUrl& url);

    // Opens `text` (parsed strictly) when it passes isSafeHttps; returns
    // whether it was handed to the browser.
    static bool openHttps(const QString& text);
};
