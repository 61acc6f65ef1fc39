#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// The built-in settings of the client. The product has no switches: the web
// origin is fixed at build time. Tests and the demo point the client at the
// local platform through overrideForTests(), which accepts https origins only.
class Config {
public:
    static QUrl webOrigin();            // https origin, no path
    static QString apiBase();           // webOrigin + "/api"
    static QUrl cliPage();              // the command-line tool's page
    static QUrl statusPage();           // the platform's status page
    static QString serviceDomain();     // the public domain under which services get their addresses
    static QString urlScheme();         // scheme of the "signed-in" event

    // Extra certificate authorities trusted on top of the system's (the local
    // platform's test CA). Empty in the product.
    static QList<QSslCertificate> extraCaCertificates();

    // Points the client at another https origin and trusts the given CA.
    // Returns false (and changes nothing) for anything but an https origin.
    static bool overrideForTests(const QUrl& origin, const QList<QSslCertificate>& extraCa);
    static void resetForTests();
};
