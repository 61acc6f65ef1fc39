#pragma once

#include "core/Call.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Poller;
class Session;

// One browser sign-in: asks the platform for an offer, opens its approval
// page, polls until the offer is approved, refused or expired, and hands the
// token to the session. Owned by the session; an abandoned flow changes
// nothing any more, and deleting it aborts what it has in flight.
class SignInFlow : public QObject {
    Q_OBJECT
public:
    static const QString UnexpectedAddressText; // "Unexpected sign-in address."
    static const QString DidNotGoThroughText;   // "The sign-in did not go through."
    static const QString ExpiredText;           // "The sign-in expired. Try again."
    static constexpr const char* Platform = "Bremlo for macOS";

    explicit SignInFlow(Session* session);

    void start();
    // From now on nothing this flow receives has any effect.
    void abandon() { m_abandoned = true; }
    bool isAbandoned() const { return m_abandoned; }

    // The approval address to open: https on the web origin's host and port,
    // with no user-info part (not even an empty one before "@"), with every
    // "app" query item replaced by one "app=mac" at the end. None when the
    // address is refused.
    static std::optional<QUrl> approvalAddress(const QString& verifyUrl);
    // The polling interval for the offer's `interval`, in timer milliseconds.
    static int pollIntervalMs(std::optional<qint64> interval);

private:
    void onOffer(const QString& code, const QString& pollSecret, const QString& verifyUrl, qint64 expiresIn,
                 std::optional<qint64> interval);
    void poll(const std::function<void()>& done);
    void onPoll(const HttpResult& result, const std::function<void()>& done);
    void fail(const QString& message);

    Session* m_session;
    bool m_abandoned = false;
    QString m_pollSecret;
    QDateTime m_deadline;
    Poller* m_poller; // the polls, a bounded number
};
