// The whole sign-in path as the app runs it: the sign-in screen, the browser
// flow against the local platform, the token in a real Secret Service
// (scripts/with-keyring gives a throwaway one), the next start verifying the
// stored token, and Sign Out removing it.
#include "SecretService.h"
#include "Wait.h"
#include "core/Nav.h"
#include "Platform.h"
#include "core/SecretStoreTokenStore.h"
#include "Server.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "app/AppMenus.h"
#include "app/MainWindow.h"
#include "app/SignInView.h"

#include <QtTest>

using Kind = Session::State::Kind;

namespace {

const QString TestService = QStringLiteral("org.bremlo.test.signin");

std::optional<QString> stored()
{
    SecretStoreTokenStore store(TestService, QStringLiteral("session"));
    std::optional<std::optional<QString>> got;
    store.read(&store, [&](std::optional<QString> t) { got = t; });
    if (!waitUntil([&] { return got.has_value(); }))
        return QStringLiteral("<no answer>");
    return *got;
}

QAction* findAction(QWidget* window, const QString& text)
{
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestSignInKeychain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (const QString why = secretServiceMissing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void signInRestartSignOut()
    {
        WirePlatform wire;
        QVERIFY(wire.ok());
        ManualTimers timers;
        Timers::install(&timers);
        QList<QUrl> opened;
        UrlOpener::install([&](const QUrl& u) {
            opened << u;
            return true;
        });
        wire.platform().setPendingPolls(1);

        QString token;
        {
            // First start: nothing stored, so the sign-in screen.
            SecretStoreTokenStore store(TestService, QStringLiteral("session"));
            Session session(&store);
            Nav nav;
            nav.follow(&session);
            MainWindow window(&session, &nav);
            window.show();
            QVERIFY(waitUntil([&] { return session.state().kind == Kind::SignedOut; }));
            auto* button = window.findChild<QAbstractButton*>(QStringLiteral("signInButton"));
            QVERIFY(button);
            QCOMPARE(findAction(&window, QStringLiteral("Sign Out"))->isEnabled(), false);

            button->click();
            QVERIFY(waitUntil([&] { return session.state().kind == Kind::Waiting; }));
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first(), session.state().url);
            // The platform answers "pending" once, then approves.
            for (int i = 0; i < 4 && session.state().kind == Kind::Waiting; ++i) {
                QVERIFY(timers.runNext());
                if (waitUntil([&] { return session.state().kind != Kind::Waiting; }, 2000))
                    break;
            }
            QVERIFY(waitUntil([&] { return session.state().kind == Kind::SignedIn; }));
            QVERIFY(findAction(&window, QStringLiteral("Sign Out"))->isEnabled());
            QVERIFY(waitUntil([&] { return stored().has_value() && !stored()->startsWith(QLatin1Char('<')); }));
            token = *stored();
            QVERIFY(wire.platform().state().auth.tokens.contains(token));
        }

        const int verifiesBefore = wire.server().count("GET", QStringLiteral("/api/auth/me"));
        {
            // Next start: the stored token is checked with /auth/me and the
            // window goes straight to the signed-in state.
            SecretStoreTokenStore store(TestService, QStringLiteral("session"));
            Session session(&store);
            Nav nav;
            nav.follow(&session);
            MainWindow window(&session, &nav);
            window.show();
            QVERIFY(waitUntil([&] { return session.state().kind == Kind::SignedIn; }));
            QVERIFY(wire.server().count("GET", QStringLiteral("/api/auth/me")) > verifiesBefore);
            QVERIFY(!window.findChild<SignInView*>());

            // Sign Out removes the keyring item and returns to the sign-in screen.
            findAction(&window, QStringLiteral("Sign Out"))->trigger();
            QVERIFY(waitUntil([&] { return session.state().kind == Kind::SignedOut; }));
            QVERIFY(waitUntil([&] { return !stored().has_value(); }));
            QVERIFY(waitUntil([&] { return window.findChild<SignInView*>() != nullptr; }));
        }
        Timers::install(nullptr);
        UrlOpener::install({});
    }
};

QTEST_MAIN(TestSignInKeychain)
#include "tst_signin_keychain.moc"
