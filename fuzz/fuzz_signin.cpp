// The sign-in approval address: whatever the server sends, an address that
// is opened is https on the web origin's host and port, has no user-info
// part, and carries exactly one "app" item, "app=mac", at the end.

#include "FuzzKit.h"

#include "core/API.h"
#include "core/SignInFlow.h"

#include <QUrl>
#include <QUrlQuery>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text = QString::fromUtf8(fuzz::bytes(data, size));
    // Most inputs start like an address, so the checks behind the scheme run.
    if (size > 0 && (data[0] & 1))
        text.prepend(QStringLiteral("https://bremlo.example"));
    const std::optional<QUrl> url = SignInFlow::approvalAddress(text);
    if (!url)
        return 0;
    const QUrl web = API::web();
    FUZZ_REQUIRE(url->isValid(), "an invalid address was accepted");
    FUZZ_REQUIRE(url->scheme() == QLatin1String("https"), "not https");
    FUZZ_REQUIRE(url->host() == web.host(), "another host");
    FUZZ_REQUIRE(url->port(443) == web.port(443), "another port");
    FUZZ_REQUIRE(url->userInfo().isEmpty(), "a user-info part");
    const QString shown = url->toString(QUrl::FullyEncoded);
    const QString authority = shown.mid(8).section(QLatin1Char('/'), 0, 0).section(QLatin1Char('?'), 0, 0)
                                  .section(QLatin1Char('#'), 0, 0);
    FUZZ_REQUIRE(!authority.contains(QLatin1Char('@')), "a user-info marker in the opened address");
    FUZZ_REQUIRE(text.startsWith(QLatin1String("https://")), "the scheme was not written exactly");
    const QString query = url->query(QUrl::FullyEncoded);
    FUZZ_REQUIRE(query == QLatin1String("app=mac") || query.endsWith(QLatin1String("&app=mac")), "app=mac not last");
    int apps = 0;
    for (const QString& item : query.split(QLatin1Char('&')))
        if (QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8()) == QLatin1String("app"))
            ++apps;
    FUZZ_REQUIRE(apps == 1, "more than one app item");
    return 0;
}
