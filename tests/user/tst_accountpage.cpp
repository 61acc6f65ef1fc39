// The Account pane's widgets on the local platform: Return in the password
// fields follows the button, the failed two-factor status offers a retry and
// no setup, the recovery codes are masked, copied through the clipboard seam
// and saved readable by their owner only, and the codes window refuses to
// close until the codes are confirmed.
#include "Accessible.h"
#include "Platform.h"
#include "Server.h"
#include "SignedIn.h"
#include "core/account/AccountModel.h"
#include "core/account/TwoFactorModel.h"
#include "kit/Clipboard.h"
#include "kit/FileChooser.h"
#include "kit/ShownText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCopyButton.h"
#include "user/account/AccountPage.h"
#include "user/account/PGCodesView.h"
#include "user/account/PGCodesWindow.h"
#include "user/account/PGTwoFactor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Returns the first visible PGButton under `root` with exactly this text. Hidden buttons are
// passed over, so null reads as "not offered on screen now", which the two-factor tests rely on.
PGButton* button(QWidget* root, const QString& text)
{
    for (PGButton* b : root->findChildren<PGButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// The button once it is on screen (a new child shows on the next turn of
// the event loop).
PGButton* shown(QWidget* root, const QString& text)
{
    // The condition stores each lookup in `b`, so the wait's own result can be dropped: on a
    // time-out `b` is still null, and the callers check it.
    PGButton* b = nullptr;
    (void)waitUntil([&] { return (b = button(root, text)) != nullptr; });
    return b;
}

// The pane keeps working with the session and nav of `s`, so a test declares its SignedIn first
// and the Page after it; the Page is then destroyed first.
struct Page {
    AccountPage page;
    explicit Page(SignedIn& s) : page(s.session.get(), &s.nav)
    {
        page.resize(900, 1400);
        // Without being shown, the child widgets would report isVisible() as false, and button()
        // would find nothing.
        page.show();
    }
    // Waits for the account, the two-factor status and the card's content. The card is checked for
    // null before its model is used. A load that ended in failure counts as loaded too: the tests
    // that script a 500 or a 503 also start from here.
    bool loaded()
    {
        return waitUntil([&] {
            return !page.model()->loading() && page.twoFactor() && !page.twoFactor()->model()->statusLoading() &&
                   page.twoFactor()->model()->content() != TwoFactorModel::Content::Loading;
        });
    }
};

} // namespace

// The class keeps no state between tests: those that need a session make their own SignedIn, and
// those that install a clipboard or a file chooser take it out at their end.
class TestAccountPage : public QObject {
    Q_OBJECT
private slots:
    // `sent` says both whether the button is enabled and whether exactly one request goes out. An
    // account with a password needs the current one typed; an account without one has no such
    // field and sends with the two new fields alone.
    void returnInConfirmFollowsTheButton_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("sent");
        QTest::newRow("change without the current password") << true << "" << false;
        QTest::newRow("change with it") << true << "old-secret-1" << true;
        QTest::newRow("first password") << false << "" << true;
    }
    void returnInConfirmFollowsTheButton()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, current);
        QFETCH(bool, sent);
        SignedIn s;
        QVERIFY(s.ready());
        // Set before the pane is built, because the pane reads the account while it loads and
        // decides from it whether to show the current password field.
        if (hasPassword)
            s.platform().state().account.password = QStringLiteral("old-secret-1");
        Page p(s);
        QVERIFY(p.loaded());
        QCOMPARE(p.page.currentPasswordField()->isVisible(), hasPassword);
        QCOMPARE(p.page.passwordButton()->text(), hasPassword ? QStringLiteral("Change password")
                                                               : QStringLiteral("Set password"));
        // Secrets stay masked and never leave the field by copy or drag.
        QCOMPARE(p.page.confirmPasswordField()->echoMode(), QLineEdit::Password);
        QVERIFY(p.page.newPasswordField()->toolTip().isEmpty());

        if (hasPassword)
            QTest::keyClicks(p.page.currentPasswordField(), current);
        // Both new fields get the same text in every row, so the current password is the one thing
        // that decides whether the button is enabled.
        QTest::keyClicks(p.page.newPasswordField(), QStringLiteral("new-secret-1"));
        QTest::keyClicks(p.page.confirmPasswordField(), QStringLiteral("new-secret-1"));
        QCOMPARE(p.page.passwordButton()->isEnabled(), sent);
        QTest::keyClick(p.page.confirmPasswordField(), Qt::Key_Return);
        QTest::keyClick(p.page.confirmPasswordField(), Qt::Key_Return); // again while it runs
        if (sent)
            QVERIFY(waitUntil([&] { return p.page.model()->passwordMsg().has_value(); }));
        // A row that sends nothing has no message to wait for; this handles the events already
        // pending before the requests are counted. In the other rows the count of 1 shows that the
        // second Return added no request.
        QTest::qWait(0);
        QCOMPARE(s.server().count("POST", QStringLiteral("/api/auth/change-password")), sent ? 1 : 0);
        if (sent) {
            // Success empties the field, and the account now has a password, so the button of the
            // "first password" row has changed from "Set password" to "Change password".
            QVERIFY(p.page.confirmPasswordField()->text().isEmpty());
            QCOMPARE(p.page.passwordButton()->text(), QStringLiteral("Change password"));
        }
    }

    // The profile's name from the account starts the name field whole and
    // counts as unchanged until it is edited (Save stays off, Return sends
    // nothing). End and one character save the whole name with it when the
    // field holds it; a name longer than the field holds is replaced by what
    // was typed. Never a slice's "…".
    void profileNameEditedAtItsEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        // The name is "Ada " and the letters, so 3,004 and 40,004 characters. QLineEdit's default
        // limit of 32,767 lies between the two.
        QTest::newRow("3,000") << 3000 << true;
        QTest::newRow("40,000") << 40000 << false;
    }
    void profileNameEditedAtItsEnd()
    {
        QFETCH(int, length);
        QFETCH(bool, fits);
        SignedIn s;
        QVERIFY(s.ready());
        const QString name = QStringLiteral("Ada ") + QString(length, QLatin1Char('l'));
        s.platform().state().auth.user.insert(QStringLiteral("name"), name);
        Page p(s);
        QVERIFY(p.loaded());
        QLineEdit* field = p.page.nameField();
        QVERIFY(field);
        // The model keeps the whole name even where the field can't hold it. Save must therefore
        // not go by a plain difference between the two, or the long name would count as edited
        // straight after loading.
        QCOMPARE(field->text() == name, fits);
        QCOMPARE(p.page.model()->name(), name);
        QVERIFY(!p.page.saveButton()->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(0);
        QVERIFY(!p.page.model()->savingProfile());
        QCOMPARE(s.server().count("PATCH", QStringLiteral("/api/auth/profile")), 0);

        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_X);
        QVERIFY(p.page.saveButton()->isEnabled());
        p.page.saveButton()->click();
        QVERIFY(waitUntil([&] { return s.server().count("PATCH", QStringLiteral("/api/auth/profile")) == 1; }));
        const QString sent = QJsonDocument::fromJson(s.server().last().body).object().value("name").toString();
        // For 3,000 letters the request carries all 3,004 characters and the x, 3,005 in all; for
        // 40,000 it carries "x" alone.
        const QString expected = fits ? name + QLatin1Char('x') : QStringLiteral("x");
        // The sizes are compared first, so a wrong length is reported as two numbers and not as
        // two very long strings.
        QCOMPARE(sent.size(), expected.size());
        QCOMPARE(sent, expected);
    }

    void passwordCardWaitsForTheAccount()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // With the account unread the pane can't tell whether a password exists, so the password
        // fields and button stay disabled while the name can still be edited.
        s.server().script("GET", QStringLiteral("/api/auth/me"), lp::Reply::empty(500));
        Page p(s);
        QVERIFY(p.loaded());
        QVERIFY(!p.page.newPasswordField()->isEnabled());
        QVERIFY(!p.page.passwordButton()->isEnabled());
        QVERIFY(p.page.nameField()->isEnabled());
    }

    void failedStatusOffersRetryNotSetup()
    {
        SignedIn s;
        QVERIFY(s.ready());
        // This reply must be used up by the first load: the retry below expects the platform's own
        // status.
        s.server().script("GET", QStringLiteral("/api/auth/2fa"),
                          lp::Reply::message(503, QStringLiteral("Service unavailable")));
        Page p(s);
        QVERIFY(p.loaded());
        PGTwoFactor* card = p.page.twoFactor();
        QCOMPARE(card->model()->content(), TwoFactorModel::Content::LoadFailed);
        QVERIFY(!button(card, QStringLiteral("Set up two-factor")));
        PGButton* retry = shown(card, QStringLiteral("Try again"));
        QVERIFY(retry);
        retry->click();
        // The retry replaces the failure with the real status, so the setup button appears and
        // "Try again" goes.
        QVERIFY(waitUntil([&] { return button(card, QStringLiteral("Set up two-factor")) != nullptr; }));
        QVERIFY(!button(card, QStringLiteral("Try again")));
    }

    void codesViewMasksCopiesAndSavesForTheOwnerOnly()
    {
        QList<QString> copied;
        // The installed function and the chooser below refer to locals of this test, so both are
        // taken out again before it returns.
        Clipboard::install([&](const QString& t) { copied << t; });
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ScriptedFileChooser chooser;
        chooser.answerWith(dir.filePath(QStringLiteral("codes.txt")));
        FileChooser::install(&chooser);
        int done = 0;
        {
            PGCodesView view({QStringLiteral("abcde-12345"), QStringLiteral("fghij-67890"), QStringLiteral("k1")},
                             std::nullopt, [&] { ++done; });
            view.resize(460, 300);
            view.show();
            // The 11-character codes show 11 bullets, but "k1" shows 8, so a short code's mask
            // doesn't give its length away.
            QCOMPARE(view.shownCodes(), (QStringList{QString(11, QChar(0x2022)), QString(11, QChar(0x2022)),
                                                     QString(8, QChar(0x2022))}));
            view.revealButton()->click();
            QCOMPARE(view.shownCodes().first(), QStringLiteral("abcde-12345"));
            QCOMPARE(view.revealButton()->text(), QStringLiteral("Hide"));

            view.copyButton()->click(); // the codes are joined off the main thread
            QTRY_COMPARE(copied, (QList<QString>{QStringLiteral("abcde-12345\nfghij-67890\nk1")}));

            view.downloadButton()->click();
            QCOMPARE(chooser.requests().size(), 1);
            QCOMPARE(chooser.requests().first().suggestedName, QStringLiteral("bremlo-recovery-codes.txt"));
            QFile f(dir.filePath(QStringLiteral("codes.txt")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file has a heading, a blank line and a line break after the last code; the
            // copied text has the codes alone, without a final line break.
            QCOMPARE(f.readAll(),
                     QByteArray("Bremlo recovery codes\nEach code works once.\n\nabcde-12345\nfghij-67890\nk1\n"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(f.fileName()).constData(), &st), 0);
            // The mask drops the file type bits of st_mode; 0600 leaves reading and writing to the
            // owner and nothing to group or others.
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
            QVERIFY(!view.error());

            // A failed write shows its line and keeps everything usable.
            chooser.answerWith(dir.filePath(QStringLiteral("missing/codes.txt")));
            // The folder "missing" was not made in the temporary directory, so the file can't be
            // opened for writing.
            view.downloadButton()->click();
            QVERIFY(view.error());

            view.doneButton()->click();
            QCOMPARE(done, 1);
            QVERIFY(!view.isRevealed());
        }
        FileChooser::install(nullptr);
        Clipboard::install({});
    }

    // Codes of a mebibyte: the grid lays out and tells each code's slice,
    // masked or revealed, and Copy takes the whole codes.
    void codesViewHoldsSlicesOfLongCodes()
    {
        // That is 6 + 1,048,576 + 2 characters, far more than a cell should hold.
        const QString code = QStringLiteral("abcde-") + QString(1 << 20, QLatin1Char('7')) + QStringLiteral("-z");
        QList<QString> copied;
        Clipboard::install([&](const QString& t) { copied << t; });
        PGCodesView view({code, QStringLiteral("fghij-67890")}, std::nullopt, {});
        view.resize(460, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QListView* grid = view.findChild<QListView*>();
        QVERIFY(grid);
        // The click at the end of each pass flips the view: masked, then revealed, then masked
        // again. Copy below thus runs while the codes are masked and must still give them whole.
        for (bool revealed : {false, true}) {
            QCOMPARE(view.isRevealed(), revealed);
            const QString first = grid->model()->index(0, 0).data().toString();
            QVERIFY(first.size() <= ShownText::HeldMost);
            QVERIFY(first.startsWith(revealed ? QStringLiteral("abcde-777") : QString(6, QChar(0x2022))));
            QCOMPARE(grid->model()->index(1, 0).data().toString(),
                     revealed ? QStringLiteral("fghij-67890") : QString(11, QChar(0x2022)));
            QVERIFY2(longestSpoken(&view) <= ShownText::HeldMost, qPrintable(QString::number(longestSpoken(&view))));
            view.revealButton()->click();
        }
        view.copyButton()->click();
        QTRY_COMPARE(copied, (QList<QString>{code + QStringLiteral("\nfghij-67890")}));
        Clipboard::install({});
    }

    void codesWindowClosesOnlyWhenConfirmed()
    {
        int done = 0;
        PGCodesWindow::show({QStringLiteral("a"), QStringLiteral("b")}, [&] { ++done; });
        // A QPointer turns null when its window is deleted, which is how the test sees both
        // windows go.
        QPointer<PGCodesWindow> first = PGCodesWindow::current();
        QVERIFY(first);
        QVERIFY(!first->close()); // the window manager's close is refused
        QVERIFY(first->isVisible());
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(first->isVisible());

        // A second window replaces the first without its done action.
        PGCodesWindow::show({QStringLiteral("c")}, [&] { done += 10; });
        QPointer<PGCodesWindow> second = PGCodesWindow::current();
        QVERIFY(second && second != first);
        // The replaced window is deleted from the event loop, not inside show(), so its end has to
        // be waited for.
        QVERIFY(waitUntil([&] { return first.isNull(); }));
        QCOMPARE(done, 0);

        second->view()->doneButton()->click();
        // Ten, not eleven: the second window's action ran once and the first window's not at all.
        // current() is null at once, while the deletion follows later.
        QCOMPARE(done, 10);
        QVERIFY(!PGCodesWindow::current());
        QVERIFY(waitUntil([&] { return second.isNull(); }));
    }

    void signOutEverywhereThroughTheCard()
    {
        SignedIn s;
        QVERIFY(s.ready());
        Page p(s);
        QVERIFY(p.loaded());
        PGTwoFactor* card = p.page.twoFactor();
        PGButton* ask = shown(card, QStringLiteral("Sign out everywhere"));
        QVERIFY(ask);
        // The first click only asks; the session ends after the second button, which appears in
        // the card.
        ask->click();
        PGButton* yes = shown(card, QStringLiteral("Yes, sign out everywhere"));
        QVERIFY(yes);
        yes->click();
        QVERIFY(waitUntil([&] { return s.session->state().kind == Session::State::Kind::SignedOut; }));
        QCOMPARE(s.session->state().message, std::optional<QString>(QStringLiteral("Signed out everywhere. Sign in again.")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestAccountPage)
#include "tst_accountpage.moc"
