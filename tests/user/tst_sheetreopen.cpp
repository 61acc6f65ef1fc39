// Sheets whose open state a model holds open again after they were closed,
// whichever way the user closed them: the database Settings tab's migration
// sheet and its restart question.
#include "SheetClose.h"
#include "TabFixture.h"
#include "Wait.h"
#include "core/Session.h"
#include "kit/Confirmer.h"
#include "kit/controls/PGButton.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "user/tabs/dbsettings/DBResourcesCard.h"
#include "user/tabs/dbsettings/DbSettingsDanger.h"
#include "user/tabs/dbsettings/DbSettingsLocation.h"
#include "user/tabs/dbsettings/DbSettingsTab.h"

#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {

// Only the fields set here differ from a default DatabaseItem. The tab under test receives this
// item wrapped in a CanvasNode.
DatabaseItem mainDb()
{
    DatabaseItem d;
    d.id = QStringLiteral("db-main");
    d.name = QStringLiteral("main-db");
    d.slug = QStringLiteral("main-db");
    d.status = QStringLiteral("running");
    d.dbType = QStringLiteral("postgresql");
    d.dbVersion = QStringLiteral("16");
    d.countryCode = QStringLiteral("de");
    return d;
}

} // namespace

// Each test runs the same cycle: open the tab, bring up a sheet or question, close it in the way
// the data row names, then press the same button again. A flag left set in the tab's form, or a
// dialog that was never let go, would show up at that second press.
class TestSheetReopen : public QObject {
    Q_OBJECT

    TabFixture fx;

    // Returns the tab once both its model and its resources card have loaded, so a test can press
    // buttons straight away. The spies exist before show(), so emissions caused by showing are
    // counted too.
    std::unique_ptr<DbSettingsTab> open()
    {
        auto tab = std::make_unique<DbSettingsTab>(fx.context(CanvasNode(mainDb())), fx.session.get());
        tab->resize(640, 1400);
        QSignalSpy loaded(tab->model(), &DBSettingsModel::loaded);
        QSignalSpy card(tab->resourcesCard(), &DBResourcesCard::loaded);
        tab->show();
        // QVERIFY leaves with a plain return, which a function returning a pointer can't compile,
        // hence the void lambda. A failure ends only the lambda; the tab is still returned and the
        // test is marked as failed.
        [&] {
            QVERIFY(loaded.wait(kWaitMs));
            // The card may have loaded during the wait for the model. wait() reacts only to a new
            // emission, so the count is looked at first.
            QVERIFY(card.count() > 0 || card.wait(kWaitMs));
        }();
        return tab;
    }

    // Presses "Migrate" and waits for the sheet the locations open.
    static DBMigrateSheet* pressMigrate(DbSettingsTab* tab)
    {
        // Returns null when the button is disabled or the action doesn't end in time, so callers
        // must check the result.
        QAbstractButton* button = tab->location()->migrateButton();
        if (!button->isEnabled())
            return nullptr;
        QSignalSpy done(tab->model(), &DBSettingsModel::actionFinished);
        button->click();
        // Other actions may finish first, so the loop goes on until one carries exactly
        // "locations". The time limit applies to each wait, not to the whole loop.
        while (!done.contains(QVariantList{QStringLiteral("locations")}))
            if (!done.wait(kWaitMs))
                return nullptr;
        return tab->migrateSheet();
    }

private slots:
    void initTestCase() { QVERIFY(fx.ready()); }
    void cleanupTestCase() { fx.end(); }
    void init() { fx.reset(); }

    void migrateSheetOpensAgain_data()
    {
        addSheetCloseRows();
    }

    void migrateSheetOpensAgain()
    {
        QFETCH(SheetClose, how);
        auto tab = open();
        // A QPointer turns null when its object is destroyed, which lets the check below tell a
        // deleted sheet from one that is merely hidden.
        QPointer<DBMigrateSheet> first = pressMigrate(tab.get());
        QVERIFY(first);
        QVERIFY(first->isVisible());
        closeSheet(first, how);
        // A failed check inside a helper ends only that helper, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!tab->form().migrateOpen);
        QVERIFY(!first);
        QVERIFY(!tab->migrateSheet());

        DBMigrateSheet* again = pressMigrate(tab.get());
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QVERIFY(tab->form().migrateOpen);
    }

    // The restart question as the app shows it (the dialog confirmer, not
    // the one tests answer by hand): closed without an answer, "Restart"
    // asks again.
    void restartAsksAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("cancel");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("the window's close") << QStringLiteral("close");
    }

    void restartAsksAgain()
    {
        QFETCH(QString, how);
        auto tab = open();
        Confirmer::install(nullptr);
        // Puts the fixture's confirmer back even when a check returns early; otherwise later tests
        // would meet real dialogs. Declared after the tab, it runs before the tab is destroyed.
        const auto restore = qScopeGuard([this] { Confirmer::install(&fx.confirmer); });
        // Looks afresh at each call and counts visible boxes only, since a closed box can remain a
        // child of the tab until it is deleted.
        const auto shown = [&tab] {
            QList<QMessageBox*> out;
            for (QMessageBox* box : tab->findChildren<QMessageBox*>())
                if (box->isVisible())
                    out.append(box);
            return out;
        };
        tab->danger()->restartButton()->click();
        // There is no wait after the click: the question must be up when click() returns, so it
        // can't block in an event loop of its own.
        QCOMPARE(shown().size(), 1);
        QMessageBox* box = shown().first();
        if (how == QLatin1String("cancel")) {
            QAbstractButton* cancel = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::RejectRole)
                    cancel = b;
            QVERIFY(cancel);
            cancel->click();
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->close();
        }
        settleSheets();
        QCOMPARE(shown().size(), 0);
        // Closing the question without an answer must not leave the restart marked as running.
        QVERIFY(!tab->form().restartBusy);

        tab->danger()->restartButton()->click();
        QCOMPARE(shown().size(), 1);
        shown().first()->close();
        settleSheets();
    }
};

QTEST_MAIN(TestSheetReopen)
#include "tst_sheetreopen.moc"
