// The side-panel kit and the rename panel: the kit's states, Escape in the
// frame, and the rename request (trimmed name, unchanged name sends nothing,
// a new slug moves the stored selection, error texts, escaped paths).
#include "WorkspaceFixture.h"

#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "user/workspaces/SBRenamePanel.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"

#include <QVBoxLayout>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

// QFETCH and addColumn carry values in a QVariant, which needs this declaration for a type of our
// own. It has to stand at global scope, ahead of the renameErrors table that uses it.
Q_DECLARE_METATYPE(lp::Reply)

namespace {

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is. sendEvent returns after delivery and does not take ownership, which is why
// the events can live on the stack.
void hover(QWidget* w, bool in)
{
    if (in) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
}

// A rename panel for the selected workspace, with counters for its callbacks.
struct Rename {
    // Declared before panel on purpose: members are destroyed in reverse order, so the panel goes
    // before the session and the Nav it was given pointers to.
    SignedIn f;
    int closed = 0;
    int renamed = 0;
    // Held by pointer because it can only be built once ready() has found a workspace, and because
    // renameFinishesAfterClose destroys it while the request is still under way.
    std::unique_ptr<SBRenamePanel> panel;

    // Selects the listed project with this slug and opens the panel on it. A test that needs an
    // extra project calls f.ready() itself, appends the project and then calls this, so it relies
    // on the second f.ready() keeping what was appended.
    bool ready(const QString& slug = QStringLiteral("acme"))
    {
        if (!f.ready())
            return false;
        for (int i = 0; i < f.workspaces().projects.size(); ++i) {
            const QJsonObject o = f.workspaces().at(i);
            if (o.value("slug").toString() == slug) {
                // Id, slug and pin come from the server's own list, so the request path and the
                // later check by id refer to a project the server knows.
                Workspace w = makeWorkspace(o.value("id").toString(), slug, o.value("pinned").toBool(), true);
                w.name = o.value("name").toString();
                w.role = QStringLiteral("owner");
                f.nav.setWorkspace(w);
            }
        }
        // An unlisted slug leaves nothing selected. Returning false lets the caller's QVERIFY fail
        // cleanly, where the next line would dereference an empty optional.
        if (!f.nav.workspace())
            return false;
        // Both callbacks only count. The close callback does not hide or destroy the panel, so
        // tests can go on using it after closed has gone up. They capture this, so the Rename
        // object has to stay put and outlive the request.
        panel = std::make_unique<SBRenamePanel>(*f.nav.workspace(), f.session.get(), &f.nav, [this] { ++closed; },
                                                [this] { ++renamed; });
        panel->show();
        return true;
    }
    // Types as a user would. The selection makes the first key replace the old text, and real key
    // events pass through the line edit's own handling, unlike setText.
    void type(const QString& text)
    {
        panel->field()->edit()->selectAll();
        QTest::keyClicks(panel->field()->edit(), text);
    }
    // Counts the PATCH requests that reached the local server, which proves more than the panel's
    // own state that nothing was sent, or that one request was.
    int patches() { return int(projectRequests(f.server(), "PATCH").size()); }
};

} // namespace

// QtTest runs each private slot as a test, once per row when a slot of the same name ending in
// _data exists. Each test builds its own widgets and fixture, so no test depends on an earlier
// one.
class TestWorkspacePanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A QSettings made without arguments takes its location from these two names. An
        // application name of its own keeps this program's settings apart from those of the other
        // test programs.
        QCoreApplication::setOrganizationName(QStringLiteral("BremloTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_wspanels"));
    }
    // Selecting a workspace stores its slug, so each row has to start with that cleared or it
    // would see the selection of the row before.
    void init() { clearStoredWorkspace(); }
    // Runs after each row, also when a failed check returned early. It takes out the timers
    // renameOpens installs, which are a local of that test and gone by then.
    void cleanup() { Timers::install(nullptr); }

    // --- the kit ---

    void iconButton_data()
    {
        // The foreground brightens to the text colour only for the muted tone. The fill depends on
        // state alone: 0.07 for hover, 0.12 for on.
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<double>("fillOpacity");
        QTest::newRow("muted at rest") << Theme::muted() << false << false << Theme::muted() << 0.0;
        QTest::newRow("muted hovered brightens") << Theme::muted() << false << true << Theme::text() << 0.07;
        QTest::newRow("muted on brightens") << Theme::muted() << true << false << Theme::text() << 0.12;
        // The two fills do not add up: on and hovered gives 0.12, not 0.19.
        QTest::newRow("on and hovered keeps the on fill") << Theme::muted() << true << true << Theme::text() << 0.12;
        QTest::newRow("coloured keeps its colour") << Theme::bad() << false << true << Theme::bad() << 0.07;
    }
    void iconButton()
    {
        QFETCH(QColor, tone);
        QFETCH(bool, on);
        QFETCH(bool, hovered);
        QFETCH(QColor, foreground);
        QFETCH(double, fillOpacity);
        SBIconButton b(QStringLiteral("pencil"), QStringLiteral("Rename"), tone, 28);
        b.setOn(on);
        b.show();
        // Also sent for the rows at rest: the leave event clears a hover that a real pointer over
        // the new window may have caused.
        hover(&b, hovered);
        QCOMPARE(b.isHovered(), hovered);
        QCOMPARE(b.foreground(), foreground);
        // Compared in whole percent. QColor stores channels with limited precision, so 0.07 does
        // not come back as exactly the same double, and a direct QCOMPARE could fail on the
        // rounding.
        QCOMPARE(qRound(b.fill().alphaF() * 100), qRound(fillOpacity * 100));
        QCOMPARE(b.size(), QSize(28, 28));
        QCOMPARE(b.toolTip(), QStringLiteral("Rename"));
        QCOMPARE(b.accessibleName(), QStringLiteral("Rename"));
    }

    void busyButtonsRefuseClicks()
    {
        // One counter serves all three buttons, so each expected value includes the clicks before
        // it: 0 through the refusals, then 1, and still 1 at the end.
        int clicks = 0;
        SBIconButton icon(QStringLiteral("pin.fill"), QStringLiteral("Pin"), Theme::brand(), 30);
        QObject::connect(&icon, &QAbstractButton::clicked, [&] { ++clicks; });
        icon.show();
        icon.setBusy(true);
        QTest::mouseClick(&icon, Qt::LeftButton);
        QCOMPARE(clicks, 0);

        SBSolidButton solid(QStringLiteral("Save"), QStringLiteral("plus"), Theme::brand(), Qt::black);
        QObject::connect(&solid, &QAbstractButton::clicked, [&] { ++clicks; });
        solid.show();
        QCOMPARE(solid.opacity(), 1.0);
        solid.setBusy(true);
        // Being busy does not change the title by itself. The title is replaced only once a busy
        // title has been set.
        QCOMPARE(solid.shownTitle(), QStringLiteral("Save"));
        QCOMPARE(solid.opacity(), 0.4);
        solid.setBusyTitle(QStringLiteral("Saving"));
        QCOMPARE(solid.shownTitle(), QStringLiteral("Saving"));
        QTest::mouseClick(&solid, Qt::LeftButton);
        // Busy is switched off first, so the faded look and the refused click that follow can only
        // come from the disabled state.
        solid.setBusy(false);
        solid.setDisabled(true);
        QCOMPARE(solid.opacity(), 0.4);
        QTest::mouseClick(&solid, Qt::LeftButton);
        QCOMPARE(clicks, 0);
        // The control case: once enabled, the same button and connection do count a click, so the
        // zeros above mean refusal and not a missing connection.
        solid.setDisabled(false);
        QTest::mouseClick(&solid, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(solid.height(), 30);

        SBTextButton text(QStringLiteral("Cancel & close"));
        QObject::connect(&text, &QAbstractButton::clicked, [&] { ++clicks; });
        text.show();
        // Qt reads a single & in button text as the mark of a shortcut letter. The button doubles
        // it, so the user sees "Cancel & close" with the sign intact.
        QCOMPARE(text.text(), QStringLiteral("Cancel && close"));
        text.setDisabled(true);
        QTest::mouseClick(&text, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    void field()
    {
        QWidget host;
        // Both fields get the same tone and share one window. Focus can then move from one to the
        // other, which the border checks below need.
        auto* plain = new SBField(QStringLiteral("Workspace name"), std::nullopt, false, Theme::bad(), &host);
        auto* mono = new SBField(QStringLiteral("Code"), QStringLiteral("magnifyingglass"), true, Theme::bad(), &host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(plain);
        layout->addWidget(mono);
        host.show();
        // Keyboard focus is only given to a window that is on screen, so the focus checks have to
        // wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(plain->height(), 36);
        QCOMPARE(mono->height(), 36);
        QCOMPARE(plain->edit()->accessibleName(), QStringLiteral("Workspace name"));
        // Monospaced: narrow and wide letters take the same advance.
        const QFontMetrics monoMetrics(mono->edit()->font());
        QCOMPARE(monoMetrics.horizontalAdvance(QLatin1Char('i')), monoMetrics.horizontalAdvance(QLatin1Char('W')));
        const QFontMetrics plainMetrics(plain->edit()->font());
        // The counter-check: in the plain field "i" is narrower than "W", so the equal advances
        // above come from the monospaced setting and not from the default font.
        QVERIFY(plainMetrics.horizontalAdvance(QLatin1Char('i')) < plainMetrics.horizontalAdvance(QLatin1Char('W')));
        QCOMPARE(mono->edit()->font().weight(), QFont::Medium);
        // Unfocused: a faint white border whatever the tone; focused: the tone.
        host.activateWindow();
        // Focusing the other field first makes sure plain is unfocused, whichever field the window
        // system chose at the start.
        mono->focusField();
        QVERIFY(waitUntil([&] { return mono->isFocused(); }));
        QCOMPARE(plain->borderColor(), Theme::alpha(Qt::white, 0.08));
        plain->focusField();
        QVERIFY(waitUntil([&] { return plain->isFocused(); }));
        QCOMPARE(plain->borderColor(), Theme::bad());
        int submits = 0;
        QObject::connect(plain, &SBField::submitted, [&] { ++submits; });
        QTest::keyClicks(plain->edit(), QStringLiteral("abc"));
        // Return emits submitted once and leaves the typed text in place, since the field does not
        // clear itself.
        QTest::keyClick(plain->edit(), Qt::Key_Return);
        QCOMPARE(submits, 1);
        QCOMPARE(plain->text(), QStringLiteral("abc"));
    }

    void labelsAndNotes()
    {
        SBLabel label(QStringLiteral("Name"));
        QCOMPARE(label.text(), QStringLiteral("NAME"));
        // Plain text is set explicitly because QLabel otherwise guesses the format, and a label
        // that looks like markup would be rendered as such.
        QCOMPARE(label.textFormat(), Qt::PlainText);
        // Builds "word " 300 times, 1,500 characters with a space after each word, so there are
        // plenty of places to break the line.
        SBNote note(QString(300, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")), Theme::bad(),
                    QStringLiteral("xmark.circle"));
        // The fixed width is what forces the wrapping. 1,500 characters cannot fit in three lines
        // of 200 pixels, hence the height check below.
        note.setFixedWidth(200);
        note.show();
        QVERIFY(note.sizeHint().height() > 3 * QFontMetrics(note.font()).height()); // wraps, never cut
    }

    void frame_data()
    {
        QTest::addColumn<bool>("withSubtitle");
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<int>("shownBody");
        QTest::newRow("title alone, short body") << false << 120 << 120;
        // A body of 900 is taller than the frame allows, so the visible part stops at
        // maxBodyHeight. The 120 row shows that a short body is neither stretched nor cut.
        QTest::newRow("subtitle, tall body scrolls") << true << 900 << SBPanelFrame::maxBodyHeight;
    }
    void frame()
    {
        QFETCH(bool, withSubtitle);
        QFETCH(int, bodyHeight);
        QFETCH(int, shownBody);
        int closes = 0;
        auto* content = new QWidget;
        content->setMinimumHeight(bodyHeight);
        // The field sits inside the content widget, so the Escape check below presses the key in a
        // nested control and not on the frame itself.
        auto* field = new SBField(QStringLiteral("Name"), std::nullopt, false, Theme::bad(), content);
        auto* footer = new SBTextButton(QStringLiteral("Cancel"));
        SBPanelFrame frame(QStringLiteral("Rename workspace"),
                           withSubtitle ? std::optional<QString>(QStringLiteral("Acme")) : std::nullopt, std::nullopt,
                           [&] { ++closes; }, content, footer);
        frame.resize(380, 700);
        frame.show();
        QCOMPARE(frame.title(), QStringLiteral("Rename workspace"));
        QCOMPARE(frame.subtitle().has_value(), withSubtitle);
        // The hint was passed as nullopt and reads back as an empty string, whereas a missing
        // subtitle stays an empty optional.
        QCOMPARE(frame.hint(), QString());
        QCOMPARE(frame.body()->height(), shownBody);
        QCOMPARE(frame.closeButton()->toolTip(), QStringLiteral("Close (Esc)"));
        frame.closeButton()->click();
        QCOMPARE(closes, 1);
        // Escape while a control inside has focus closes, like the button.
        QTest::keyClick(field->edit(), Qt::Key_Escape);
        QCOMPARE(closes, 2);
    }

    // --- the rename panel ---

    void renameOpens()
    {
        // Declared before the Rename so that it outlives the panel, and installed before the panel
        // is built so that it sees the delay the panel asks for.
        ManualTimers timers;
        Timers::install(&timers);
        Rename r;
        QVERIFY(r.ready());
        QCOMPARE(r.panel->frame()->title(), QStringLiteral("Rename workspace"));
        QCOMPARE(r.panel->frame()->subtitle(), std::optional<QString>(QStringLiteral("Acme")));
        QCOMPARE(r.panel->frame()->hint(), QStringLiteral("\u21B5 save \u00B7 Esc close"));
        QCOMPARE(r.panel->field()->text(), QStringLiteral("Acme"));
        QVERIFY(r.panel->saveButton()->isDisabled()); // nothing changed
        // Only the request for the delay is checked. The manual timers record it, so the test does
        // not have to wait for the focus to arrive.
        QVERIFY(timers.requested().contains(SBRenamePanel::focusDelayMs));
    }

    void renameSaveState_data()
    {
        // Save compares the trimmed text with the current name, letter case included. "  Acme \n"
        // trims to "Acme" and keeps it disabled, while "ACME" differs and enables it. An empty
        // result disables it too.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("only spaces") << "   " << true;
        QTest::newRow("same name with spaces around") << "  Acme \n" << true;
        QTest::newRow("only letter case differs") << "ACME" << false;
        QTest::newRow("new name") << "Acme Two" << false;
    }
    void renameSaveState()
    {
        QFETCH(QString, typed);
        QFETCH(bool, disabled);
        Rename r;
        QVERIFY(r.ready());
        r.panel->field()->setText(typed);
        QCOMPARE(r.panel->saveButton()->isDisabled(), disabled);
    }

    void renameUnchangedSendsNothing_data()
    {
        // Return closes the panel when the trimmed text equals the current name: " Acme  " becomes
        // "Acme" and closes once. Blank text is no valid name, so the panel stays open.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("closes");
        QTest::newRow("unchanged: closes") << "Acme" << 1;
        QTest::newRow("unchanged with spaces: closes") << " Acme  " << 1;
        QTest::newRow("only spaces: nothing") << "   " << 0;
    }
    void renameUnchangedSendsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(int, closes);
        Rename r;
        QVERIFY(r.ready());
        r.panel->field()->setText(typed);
        QTest::keyClick(r.panel->field()->edit(), Qt::Key_Return);
        QCOMPARE(r.closed, closes);
        QVERIFY(!r.panel->isSaving()); // nothing was sent
        QCOMPARE(r.patches(), 0);
        QCOMPARE(r.renamed, 0);
    }

    // A long name: untouched it counts as unchanged (Save disabled, Return
    // closes and sends nothing). A name the field holds (up to 32,767
    // characters) is edited whole: End and one character send the whole name
    // with it. A longer one is not edited as a slice: the first key replaces
    // it, so only what was typed is sent, never a "…".
    void renameOfALongName_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("replaced"); // else End and "!"
        QTest::addColumn<bool>("whole");    // End and "!" send the whole name and "!"
        // The test adds one letter to the length, so here the name has 3,001 characters and the
        // text sent has 3,002.
        QTest::newRow("3,000: End, !") << 3000 << false << true;
        QTest::newRow("3,000: replaced") << 3000 << true << false;
        // A name of 40,001 characters is over the 32,767 that a QLineEdit holds by default, so End
        // and "!" send just "!".
        QTest::newRow("40,000: End, !") << 40000 << false << false;
        QTest::newRow("40,000: replaced") << 40000 << true << false;
    }
    void renameOfALongName()
    {
        QFETCH(int, length);
        QFETCH(bool, replaced);
        QFETCH(bool, whole);
        Rename r;
        // The server's list has to exist before the long-named project can be appended, so the
        // fixture is started here and not left to Rename::ready().
        QVERIFY(r.f.ready());
        QString name = QStringLiteral("Acme ");
        // Overshoots, then cuts to the exact length. For 3,000: 5 characters plus 428 times 7 make
        // 3,001, truncated to 3,000.
        while (name.size() < length)
            name += QStringLiteral("rocket ");
        name.truncate(length);
        name += QLatin1Char('z'); // no trailing space: trimming keeps it whole
        r.f.workspaces().projects.append(workspaceJson("ws-long", name, "long-name"));
        QVERIFY(r.ready(QStringLiteral("long-name")));
        QLineEdit* edit = r.panel->field()->edit();
        QVERIFY(r.panel->saveButton()->isDisabled());
        QTest::keyClick(edit, Qt::Key_Return);
        // The callback only counts, so the panel is still usable after this close. The successful
        // save further down therefore brings closed to 2.
        QCOMPARE(r.closed, 1);
        QVERIFY(!r.panel->isSaving());
        QCOMPARE(r.patches(), 0);
        // The field hands back the full name even when the line edit cannot hold it. Without that,
        // an untouched long name would look changed and a cut version could be saved.
        QCOMPARE(r.panel->field()->text(), name);

        QString sent;
        if (replaced) {
            r.type(QStringLiteral("Acme Short"));
            sent = QStringLiteral("Acme Short");
        } else {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QStringLiteral("!"));
            sent = whole ? name + QLatin1Char('!') : QStringLiteral("!");
        }
        QCOMPARE(r.panel->field()->text(), sent);
        QVERIFY(!r.panel->saveButton()->isDisabled());
        r.panel->saveButton()->click();
        // Waiting for an error as well ends the wait at once when the save is refused, and the
        // checks below then show what was sent.
        QVERIFY(waitUntil([&] { return r.closed == 2 || r.panel->error(); }));
        QCOMPARE(r.patches(), 1);
        const QString body = projectRequests(r.f.server(), "PATCH").first().json().value("name").toString();
        // Compared before the text itself, so a cut name fails with two short numbers and not with
        // thousands of characters.
        QCOMPARE(body.size(), sent.size());
        QCOMPARE(body, sent);
        QVERIFY(!body.contains(QChar(0x2026)));
    }

    void renameSends()
    {
        Rename r;
        QVERIFY(r.ready());
        r.panel->field()->setText(QStringLiteral("  Rocket Labs \n"));
        // The first Return starts the request. The second comes while it is running and must be
        // ignored, which the count of one PATCH confirms later.
        QTest::keyClick(r.panel->field()->edit(), Qt::Key_Return);
        QTest::keyClick(r.panel->field()->edit(), Qt::Key_Return); // one request while saving
        QVERIFY(r.panel->isSaving());
        QVERIFY(r.panel->saveButton()->isBusy());
        QCOMPARE(r.panel->saveButton()->shownTitle(), QStringLiteral("Saving"));
        QVERIFY(waitUntil([&] { return r.closed == 1; }));
        QCOMPARE(r.patches(), 1);
        const lp::Request patch = projectRequests(r.f.server(), "PATCH").first();
        // The path uses the slug from before the rename, since that is the one the server still
        // knows when the request arrives.
        QCOMPARE(patch.target, QByteArray("/api/projects/acme"));
        // The whole object is compared, so the request may carry the trimmed name and nothing
        // else.
        QCOMPARE(patch.json(), (QJsonObject{{"name", "Rocket Labs"}}));
        QCOMPARE(r.renamed, 1);
        // The server gave a new slug: the selection and the stored slug follow.
        QCOMPARE(r.f.nav.workspace()->name, QStringLiteral("Rocket Labs"));
        QCOMPARE(r.f.nav.workspace()->slug, QStringLiteral("rocket-labs"));
        // The id stays the same across a rename, so it still identifies the workspace when the
        // slug has changed.
        QCOMPARE(r.f.nav.workspace()->id, QStringLiteral("ws-acme"));
        QCOMPARE(r.f.nav.workspace()->pinned, std::optional<bool>(true)); // other fields kept
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("rocket-labs")));
    }

    void renameOfAnotherWorkspaceLeavesNav()
    {
        Rename r;
        QVERIFY(r.ready());
        const Workspace selected = makeWorkspace(QStringLiteral("ws-side"), QStringLiteral("side-project"));
        // The selection moves on while the panel still belongs to "acme". The save must rename
        // that one, and its reply must not pull the selection or the stored slug back from
        // "side-project".
        r.f.nav.setWorkspace(selected);
        r.panel->field()->setText(QStringLiteral("Acme Prime"));
        r.panel->save();
        QVERIFY(waitUntil([&] { return r.closed == 1; }));
        QCOMPARE(r.f.nav.workspace(), std::optional<Workspace>(selected));
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("side-project")));
    }

    // A late success still selects and calls back after the panel has gone.
    void renameFinishesAfterClose()
    {
        Rename r;
        QVERIFY(r.ready());
        r.panel->field()->setText(QStringLiteral("Later"));
        r.panel->save();
        // The request has to finish without the panel. Nav, session and the counters all live in
        // r, so what the callbacks touch is still there.
        r.panel.reset(); // gone before the reply can arrive
        QVERIFY(waitUntil([&] { return r.closed == 1; }));
        QCOMPARE(r.renamed, 1);
        QCOMPARE(r.f.nav.workspace()->slug, QStringLiteral("later"));
    }

    void renameErrors_data()
    {
        // The text shown is the reply's message, else its error field, else a text for the status:
        // 403 has its own wording and 500 gives "Request failed (500).". A 200 without a usable
        // project counts as a failure too, for example when the id is a number.
        QTest::addColumn<lp::Reply>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("4xx message") << lp::Reply::message(422, QStringLiteral("That name is taken."))
                                     << "That name is taken.";
        QTest::newRow("error text without message")
            << lp::Reply::json(QJsonObject{{"error", "Bad name"}}, 400) << "Bad name";
        QTest::newRow("403 without message") << lp::Reply::json(QJsonObject{}, 403)
                                             << "This account is not allowed to do that.";
        QTest::newRow("500 with an empty body") << lp::Reply::raw(500, QByteArray()) << "Request failed (500).";
        QTest::newRow("200 without project") << lp::Reply::json(QJsonObject{{"ok", true}})
                                             << "Unexpected response from /projects/acme.";
        QTest::newRow("200 with a wrong type")
            << lp::Reply::json(QJsonObject{{"project", QJsonObject{{"id", 1}, {"name", "x"}, {"slug", "y"}}}})
            << "Unexpected response from /projects/acme.";
    }
    void renameErrors()
    {
        QFETCH(lp::Reply, reply);
        QFETCH(QString, text);
        Rename r;
        QVERIFY(r.ready());
        // The scripted reply takes the place of the server's normal answer to the PATCH, and {ws}
        // stands for whichever slug is in the path.
        r.f.server().script("PATCH", QStringLiteral("/api/projects/{ws}"), reply);
        r.panel->field()->setText(QStringLiteral("Other"));
        r.panel->save();
        // A failed save does not call the close callback, so the end of saving is the signal to
        // wait for.
        QVERIFY(waitUntil([&] { return !r.panel->isSaving(); }));
        QCOMPARE(r.panel->error(), std::optional<QString>(text));
        QVERIFY(r.panel->note());
        QCOMPARE(r.panel->note()->text(), text);
        QCOMPARE(r.panel->note()->tone(), Theme::bad());
        QCOMPARE(r.panel->field()->text(), QStringLiteral("Other")); // kept
        // The typed name is kept and Save stays enabled, so the user can try again without typing
        // it anew.
        QVERIFY(!r.panel->saveButton()->isDisabled());
        QCOMPARE(r.closed, 0);
        QCOMPARE(r.renamed, 0);
        QCOMPARE(r.f.nav.workspace()->slug, QStringLiteral("acme"));
        // Rename::ready() stored "acme" by selecting it. A failed rename must leave that value as
        // it was.
        QCOMPARE(Nav::storedWorkspaceSlug(), std::optional<QString>(QStringLiteral("acme")));
    }

    void renameEscapesSlug_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("space") << "ops team" << QByteArray("/api/projects/ops%20team");
        // The slash has to become %2F. Left as it is, it would split the slug into two path
        // segments and address something else.
        QTest::newRow("slash") << "a/b" << QByteArray("/api/projects/a%2Fb");
        // Characters outside ASCII are escaped byte by byte from UTF-8, so the single letter é
        // becomes the two bytes C3 and A9.
        QTest::newRow("accent") << "caf\u00E9" << QByteArray("/api/projects/caf%C3%A9");
    }
    void renameEscapesSlug()
    {
        QFETCH(QString, slug);
        QFETCH(QByteArray, target);
        Rename r;
        QVERIFY(r.f.ready());
        r.f.workspaces().projects.append(workspaceJson("ws-odd", "Odd", slug));
        QVERIFY(r.ready(slug));
        r.panel->field()->setText(QStringLiteral("Even"));
        r.panel->save();
        QVERIFY(waitUntil([&] { return r.closed == 1 || r.panel->error(); }));
        // Checks the target as it came over the wire, before any decoding, and ahead of the error
        // check so that a wrong path is reported first.
        QCOMPARE(projectRequests(r.f.server(), "PATCH").first().target, target);
        QVERIFY(!r.panel->error());
        QCOMPARE(r.f.nav.workspace()->slug, QStringLiteral("even"));
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWorkspacePanels)
#include "tst_wspanels.moc"
