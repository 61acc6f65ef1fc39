/*
 * Runs one sign-in as a chain of asynchronous steps. start() posts the host name and platform,
 * onOffer() checks the address that comes back, opens it and starts the poller, and poll() and
 * onPoll() then take turns until a reply settles the matter. A 202 keeps the polling going, a 200
 * with a token passes it to the session, and a failure goes through fail(), which signs out with a
 * message. onOffer() stores the poll secret and the deadline before it starts the poller, since
 * the later steps read them.
 */
#include "core/SignInFlow.h"

#include "core/API.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "core/paths/AccountPaths.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

const QString SignInFlow::UnexpectedAddressText = QStringLiteral("Unexpected sign-in address.");
const QString SignInFlow::DidNotGoThroughText = QStringLiteral("The sign-in did not go through.");
const QString SignInFlow::ExpiredText = QStringLiteral("The sign-in expired. Try again.");

SignInFlow::SignInFlow(Session* session) : QObject(session), m_session(session), m_poller(new Poller(2000, this)) {}

void SignInFlow::start()
{
    const QJsonObject body{{QStringLiteral("hostname"), Session::hostName()},
                           {QStringLiteral("platform"), QString::fromLatin1(Platform)}};
    // Sent without a token, even when the session still holds one.
    API().post<Session::Started>(AccountPaths::cliSessions(), body, this,
                                 [this](const Result<Session::Started>& r) {
                                     // Tested before the error branch: fail() signs the session
                                     // out, which a cancelled or abandoned request must not do.
                                     if (m_abandoned || r.isCancelled())
                                         return;
                                     if (!r.ok())
                                         return fail(r.error().text());
                                     const Session::Started& s = r.value();
                                     onOffer(s.code, s.pollSecret, s.verifyUrl, s.expiresIn, s.interval);
                                 });
}

std::optional<QUrl> SignInFlow::approvalAddress(const QString& verifyUrl)
{
    // The scheme must be exactly "https" (QUrl would lower-case it).
    if (!verifyUrl.startsWith(QLatin1String("https:")))
        return std::nullopt;
    // A user-info part in front of the host only serves to mislead, even an
    // empty one ("https://@host/"), which QUrl reports as no user at all: look
    // for its marker in the authority text itself.
    const QStringView afterScheme = QStringView(verifyUrl).sliced(6);
    if (!afterScheme.startsWith(QLatin1String("//")))
        return std::nullopt;
    QStringView authority = afterScheme.sliced(2);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            authority = authority.first(i);
            break;
        }
    }
    if (authority.contains(QLatin1Char('@')))
        return std::nullopt;
    QUrl url(verifyUrl, QUrl::StrictMode);
    // The https rule of every outside address, and our own web host only.
    if (!UrlOpener::isSafeHttps(url) || url.host() != API::web().host())
        return std::nullopt;
    // The origin is host and port: another port on the same host is another
    // server.
    if (url.port(443) != API::web().port(443))
        return std::nullopt;

    QStringList items;
    // An empty query is skipped because splitting it would give one empty item and a result of
    // "&app=mac".
    if (url.hasQuery() && !url.query(QUrl::FullyEncoded).isEmpty()) {
        const QStringList parts = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (const QString& item : parts) {
            // The name is decoded only for the comparison and other items are kept as sent:
            // "code=A&%61pp=x" becomes "code=A&app=mac".
            const QString name = item.section(QLatin1Char('='), 0, 0);
            if (QUrl::fromPercentEncoding(name.toUtf8()) != QLatin1String("app"))
                items << item;
        }
    }
    items << QStringLiteral("app=mac");
    url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

int SignInFlow::pollIntervalMs(std::optional<qint64> interval)
{
    // A missing interval means 2 seconds, and zero or less is raised to 1, since onOffer() divides
    // by the result.
    const qint64 seconds = std::max<qint64>(interval.value_or(2), 1);
    return Timers::secondsToMs(double(seconds));
}

void SignInFlow::onOffer(const QString& code, const QString& pollSecret, const QString& verifyUrl,
                         qint64 expiresIn, std::optional<qint64> interval)
{
    // Checked before anything else, so a refused address is neither put in the session's state nor
    // opened.
    const std::optional<QUrl> address = approvalAddress(verifyUrl);
    if (!address)
        return fail(UnexpectedAddressText);

    m_session->setState(Session::State::waiting(code, *address));
    UrlOpener::open(*address);

    m_pollSecret = pollSecret;
    m_deadline = Timers::current()->now().addMSecs(Timers::secondsToMs(double(expiresIn)));
    const int intervalMs = pollIntervalMs(interval);
    // The deadline is tested before each wait: a poll goes out after every
    // wait that began before it, and no more than that many.
    const qint64 lifeMs = Timers::current()->now().msecsTo(m_deadline);
    if (lifeMs <= 0)
        return fail(ExpiredText);
    // Rounds up: 5000 ms of life at 2000 ms gives (5000 + 1999) / 2000 = 3 polls, after the waits
    // that begin at 0, 2 and 4 seconds.
    const qint64 rounds = (lifeMs + intervalMs - 1) / intervalMs;
    m_poller->setInterval(intervalMs);
    // The round count is capped before the cast, so a very long lifetime cannot overflow the int.
    m_poller->start([this](const Poller::Done& done) { poll(done); },
                    int(std::min<qint64>(rounds, std::numeric_limits<int>::max())), [this] { fail(ExpiredText); },
                    /*waitFirst*/ true);
}

void SignInFlow::poll(const std::function<void()>& done)
{
    if (m_abandoned)
        return m_poller->stop();
    const QJsonObject body{{QStringLiteral("pollSecret"), m_pollSecret}};
    // The reply handler carries done along, so it is called once the answer has been judged, not
    // when the request leaves.
    API().send(AccountPaths::cliSessionsPoll(), QStringLiteral("POST"), body, this)
        ->then(this, [this, done](const HttpResult& r) { onPoll(r, done); });
}

void SignInFlow::onPoll(const HttpResult& r, const std::function<void()>& done)
{
    // Stops without fail(), so a cancelled poll leaves the session's state alone.
    if (m_abandoned || r.isCancelled())
        return m_poller->stop();
    if (!r.ok())
        return fail(r.error().text());

    const HttpReply& reply = r.value();
    // Stays empty when the reply is not a JSON object; the lookups below then find nothing and the
    // default text is used.
    QJsonObject body;
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &perr);
    if (perr.error == QJsonParseError::NoError && doc.isObject())
        body = doc.object();

    if (reply.status == 202) {
        // Slow replies can stretch the counted rounds past the deadline, so the clock is tested
        // here too; the exact moment of the deadline counts as expired.
        if (!(Timers::current()->now() < m_deadline))
            return fail(ExpiredText);
        return done();
    }
    if (reply.status == 200) {
        // A 200 without a non-empty string token falls through and is treated as a failure.
        const QJsonValue token = body.value(QLatin1String("token"));
        if (token.isString() && !token.toString().isEmpty()) {
            m_poller->stop();
            return m_session->acceptSignInToken(this, token.toString());
        }
    }
    const QJsonValue message = body.value(QLatin1String("message"));
    fail(message.isString() ? message.toString() : DidNotGoThroughText);
}

void SignInFlow::fail(const QString& message)
{
    m_poller->stop();
    // Signing out abandons this flow.
    m_session->signOut(message);
}
