// The root switch and the sign-in screens, on the local platform.
#include "Wait.h"
#include "core/MemoryTokenStore.h"
#include "core/Nav.h"
#include "kit/feedback/PGBusy.h"
#include "Platform.h"
#include "Server.h"
#include "core/Session.h"
#include "TestWire.h"
#include "core/Timers.h"
#include "core/UrlOpener.h"
#include "app/Root.h"
#include "app/SignInShell.h"
#include "app/SignInView.h"
#include "app/WaitingView.h"
#include "shell/AppShell.h"

#include <QtTest>

using Kind = Session::State::Kind;

namespace {

// Member order matters: the platform, timers and store are built before the session that uses them
// and destroyed after it. Root is handed bare pointers to the session and to nav, so both must
// outlive it.
struct Fixture {
    WirePlatform wire;
    ManualTimers timers;
    MemoryTokenStore store;
    QList<QUrl> opened;
    std::unique_ptr<Session> session;
    Nav nav;
    std::unique_ptr<Root> root;

    // The timers and the opener are installed, and the token stored, before the Session is built,
    // so it finds them in place from its first step. With a token it starts in Checking; without
    // one it settles signed out. The opener only records each address in `opened` and reports
    // success, so no browser starts.
    explicit Fixture(std::optional<QString> token = std::nullopt)
    {
        Timers::install(&timers);
        UrlOpener::install([this](const QUrl& u) {
            opened << u;
            return true;
        });
        if (token)
            store.setToken(*token);
        session = std::make_unique<Session>(&store);
        root = std::make_unique<Root>(session.get(), &nav);
        root->resize(1040, 660);
        root->show();
    }
    // Takes down the users before what they use: the root first, as it points at the session, then
    // the session. Only then are the timers and the opener uninstalled; both refer to this
    // fixture, so leaving them would let a later test reach a destroyed object.
    ~Fixture()
    {
        root.reset();
        session.reset();
        Timers::install(nullptr);
        UrlOpener::install({});
    }
    // Waits for the end of Checking, whichever state follows; the caller checks which one it is.
    // False means the platform did not come up or the wait ran out.
    bool settle()
    {
        return wire.ok() && waitUntil([this] { return session->state().kind != Kind::Checking; });
    }
    // Qt matches window shortcuts only in the active window, so tests that send keys to the root
    // call this first.
    bool activate()
    {
        QApplication::setActiveWindow(root.get());
        return QTest::qWaitForWindowActive(root.get());
    }
    // Null when another screen is shown, so a QVERIFY on the result checks which screen is up. The
    // pointer is good only until the state changes and the root replaces its content.
    template <class T>
    T* shown() const
    {
        return qobject_cast<T*>(root->content());
    }
    QString labelText(const QString& objectName) const
    {
        auto* l = root->content()->findChild<QLabel*>(objectName);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Counts the requests that begin a sign-in, as the platform received them: 1 after one start,
    // 2 after a cancel and a second start.
    int offers() { return wire.server().count("POST", QStringLiteral("/api/auth/cli/sessions")); }
};

} // namespace

class TestRoot : public QObject {
    Q_OBJECT
private slots:
    // Nothing here waits or turns the event loop: the answer to the token check cannot be taken in
    // yet, so the state stays Checking. A call to settle() would lose the very state under test.
    void checkingShowsOnlySpinner()
    {
        Fixture f(QStringLiteral("some-token"));
        QVERIFY(f.wire.ok());
        QCOMPARE(f.session->state().kind, Kind::Checking);
        QWidget* content = f.root->content();
        QVERIFY(content);
        QCOMPARE(content->objectName(), QStringLiteral("checking"));
        QVERIFY(content->findChild<PGBusy*>());
        QVERIFY(content->findChildren<QLabel*>().isEmpty());
        QVERIFY(content->findChildren<QAbstractButton*>().isEmpty());
    }

    void screenPerState()
    {
        Fixture f;
        QVERIFY(f.settle());
        QVERIFY(f.shown<SignInView>());

        // With no pending polls the first poll is approved. That poll hangs on a manual timer, so
        // Waiting lasts until runNext() below, however fast the platform answers.
        f.wire.platform().setPendingPolls(0);
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        QVERIFY(f.shown<WaitingView>());

        QVERIFY(f.timers.runNext());
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::SignedIn; }));
        QVERIFY(f.shown<AppShell>());

        // The screen is swapped within the call: the new view is checked with no wait in between.
        f.session->signOut(QStringLiteral("Bye."));
        QVERIFY(f.shown<SignInView>());
        // Exactly one screen remains once the replaced ones are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // findChildren() searches all descendants, so a replaced screen still parented to the root
        // would be counted here.
        QCOMPARE(f.root->findChildren<SignInShell*>().size(), 1);
        QVERIFY(!f.root->findChild<AppShell*>());
    }

    void signInScreenTexts()
    {
        Fixture f;
        QVERIFY(f.settle());
        auto* view = f.shown<SignInView>();
        QVERIFY(view);
        QStringList texts;
        for (QLabel* l : view->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Sign in to Bremlo")));
        QVERIFY(texts.contains(QStringLiteral("Your browser opens 127.0.0.1. Approve the sign-in there and you come "
                                              "straight back here.")));
        QVERIFY(texts.contains(QStringLiteral("Signs in with your Bremlo account, like bremlo login")));
        auto* button = view->findChild<QAbstractButton*>(QStringLiteral("signInButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Sign in with browser"));
        QVERIFY(!view->findChild<QWidget*>(QStringLiteral("signInMessageBox")));
        QCOMPARE(view->findChild<QWidget*>(QStringLiteral("signInCard"))->width(), SignInShell::CardWidth);
    }

    void messageBoxBetweenExplanationAndButton()
    {
        Fixture f;
        QVERIFY(f.settle());
        // The tags show that the message is displayed as typed, not as markup, and the length
        // forces it to wrap at the card's fixed width.
        const QString message = QStringLiteral("<b>Your session has ended.</b> Sign in again, and this long text "
                                               "wraps inside the card rather than widening it beyond its width.");
        f.session->signOut(message);
        auto* view = f.shown<SignInView>();
        QVERIFY(view);
        // Lets the posted layout events run; the positions and heights read below would otherwise
        // be stale.
        QTest::qWait(0);
        auto* box = view->findChild<QWidget*>(QStringLiteral("signInMessageBox"));
        QVERIFY(box);
        auto* label = view->findChild<QLabel*>(QStringLiteral("signInMessage"));
        QCOMPARE(label->text(), message);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->wordWrap());
        auto* card = view->findChild<QWidget*>(QStringLiteral("signInCard"));
        QCOMPARE(card->width(), SignInShell::CardWidth);
        auto* button = view->findChild<QAbstractButton*>(QStringLiteral("signInButton"));
        // Both tops are mapped to the card, since positions relative to different parents could
        // not be compared.
        const int boxTop = box->mapTo(card, QPoint(0, 0)).y();
        const int buttonTop = button->mapTo(card, QPoint(0, 0)).y();
        QVERIFY(boxTop > 40);
        // The box's last pixel row is boxTop + height - 1. With a top of 100 and a height of 50
        // that is 149, so a button at 150 passes and one at 149 overlaps and fails.
        QVERIFY(buttonTop > boxTop + box->height() - 1);
        QVERIFY(label->height() > QFontMetrics(label->font()).height()); // wrapped
    }

    // Qt reports the main key and the keypad key under different codes, so each gets a row.
    void returnStartsSignIn_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void returnStartsSignIn()
    {
        QFETCH(int, key);
        Fixture f;
        QVERIFY(f.settle());
        QVERIFY(f.activate());
        // Keeps the platform from approving, so Waiting cannot pass on to SignedIn during the
        // test.
        f.wire.platform().setPendingPolls(1000);
        QTest::keyClick(f.root.get(), Qt::Key(key));
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        QCOMPARE(f.offers(), 1);
    }

    void waitingScreen()
    {
        Fixture f;
        QVERIFY(f.settle());
        f.wire.platform().setPendingPolls(1000);
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        const QString code = f.session->state().code;
        // Without a hyphen displayCode() returns the code unchanged, and the comparison below
        // would not show that the label uses it.
        QVERIFY(code.contains(QLatin1Char('-')));
        QCOMPARE(f.labelText(QStringLiteral("signInCode")), WaitingView::displayCode(code));
        QStringList texts;
        for (QLabel* l : f.root->content()->findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Waiting for approval in your browser")));
        QVERIFY(texts.contains(QStringLiteral("CODE")));
        QVERIFY(texts.contains(QStringLiteral("Approve only if the browser shows this same code.")));

        // Open the page again: the same address once more.
        QCOMPARE(f.opened.size(), 1);
        auto* again = f.root->content()->findChild<QAbstractButton*>(QStringLiteral("openAgainButton"));
        QCOMPARE(again->text(), QStringLiteral("Open the page again"));
        again->click();
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.opened.at(1), f.session->state().url);

        // Escape cancels, and the sign-in screen shows no message.
        QVERIFY(f.activate());
        // The key is delivered within the call, so the state is read right after it without
        // waiting.
        QTest::keyClick(f.root.get(), Qt::Key_Escape);
        QCOMPARE(f.session->state(), Session::State::signedOut());
        QVERIFY(f.shown<SignInView>());
        QVERIFY(!f.root->content()->findChild<QWidget*>(QStringLiteral("signInMessageBox")));
    }

    void cancelThenSignInAgain()
    {
        Fixture f;
        QVERIFY(f.settle());
        f.wire.platform().setPendingPolls(1000);
        f.session->startSignIn();
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        const QString first = f.session->state().code;
        auto* cancel = f.root->content()->findChild<QAbstractButton*>(QStringLiteral("cancelButton"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // The click replaces the screen, so `cancel` must not be used after it; the sign-in button
        // is looked up in the new content.
        cancel->click();
        QCOMPARE(f.session->state(), Session::State::signedOut());

        f.root->content()->findChild<QAbstractButton*>(QStringLiteral("signInButton"))->click();
        QVERIFY(waitUntil([&] { return f.session->state().kind == Kind::Waiting; }));
        QCOMPARE(f.offers(), 2);
        // The second sign-in is a new offer with its own code; the screen must not go on showing
        // the cancelled one.
        QVERIFY(f.session->state().code != first);
        QCOMPARE(f.labelText(QStringLiteral("signInCode")), WaitingView::displayCode(f.session->state().code));
    }

    // Each hyphen becomes an en dash with a space on both sides, and nothing is trimmed: "-A-"
    // keeps a space at either end. A code without hyphens comes back as it is.
    void displayCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one hyphen") << "ABCD-1234" << QString::fromUtf8("ABCD \u2013 1234");
        QTest::newRow("two hyphens") << "AB-CD-EF" << QString::fromUtf8("AB \u2013 CD \u2013 EF");
        QTest::newRow("none") << "ABCD1234" << "ABCD1234";
        QTest::newRow("edges") << "-A-" << QString::fromUtf8(" \u2013 A \u2013 ");
    }
    void displayCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(WaitingView::displayCode(code), shown);
    }
};

// The screens are widgets and need a QApplication, which this macro creates when built with Qt
// Widgets.
QTEST_MAIN(TestRoot)
#include "tst_root.moc"
