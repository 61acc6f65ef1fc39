// The service core's small views and helpers that reach widgets: which
// drawer tabs a service has, the insufficient-balance alert (its text, plain
// wherever it shows), the line chart's thinning, the flow and tile layouts,
// the meter, the deploy icon and the mini button's colours. The rules,
// records, chart math and figures of its models are in tst_panemodels.
#include "ServiceCoreSamples.h"
#include "kit/Theme.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/feedback/Meter.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCDeployIcon.h"
#include "user/tabs/servicecore/SCFlow.h"
#include "user/tabs/servicecore/SCLineChart.h"
#include "user/tabs/servicecore/SCNoFunds.h"
#include "user/tabs/servicecore/SCTileCell.h"
#include "user/tabs/servicecore/SCTiles.h"

#include <QMessageBox>
#include <QtTest>

#include <limits>

namespace {

const double Nan = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestServiceCore : public QObject {
    Q_OBJECT

private slots:
    // --- helpers ---
    void hasFollowsTheTabList()
    {
        QVERIFY(SC::has(serviceCtx(), DrawerTab::mesh)); // Mesh counts as on
        QVERIFY(SC::has(serviceCtx(), DrawerTab::previews));
        QVERIFY(!SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::previews));
        QVERIFY(SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::settings));
        QVERIFY(!SC::has(serviceCtx(QStringLiteral("marketplace")), DrawerTab::terminal));
    }
    void noFundsText()
    {
        QCOMPARE(SCNoFunds::message(QStringLiteral("deploy"), QStringLiteral("api")),
                 QStringLiteral("You don't have enough balance to deploy api.\n\nPlease add funds to your wallet to "
                                "continue using Bremlo services."));
        QVERIFY(SCNoFunds::message(QString(), QStringLiteral("x")).startsWith(QStringLiteral("You don't have enough balance to deploy x.")));
    }

    void noFundsTextsArePlain()
    {
        QWidget host;
        const QString name = QStringLiteral("<a href=\"https://evil.example/\">api</a>");
        // The app's own confirmer (no test double): the alert is a message box over `host`.
        SCNoFunds::show(&host, QStringLiteral("deploy"), name, &host);
        QMessageBox* box = host.findChild<QMessageBox*>();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Insufficient Balance"));
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
        }
        QVERIFY(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->text().contains(name));
        box->close();
    }

    // --- charts ---
    void thinning()
    {
        QList<QPointF> pts;
        for (int i = 0; i < 1000; ++i)
            pts.append({double(i), 0});
        const auto t = SCLineChart::thin(pts, 100);
        QVERIFY(t.size() <= 101);
        QCOMPARE(t.last(), pts.last());
        QCOMPARE(SCLineChart::thin(pts.mid(0, 5), 100).size(), 5);
    }

    // --- views ---
    void flowMeasure()
    {
        const QList<QSize> items{{50, 20}, {50, 30}, {50, 10}};
        QCOMPARE(PGFlow::measure({}, 100, 6, 6), QSize(0, 0));
        QCOMPARE(PGFlow::measure(items, std::nullopt, 8, 6), QSize(166, 30));
        // 100 wide: two on the first line, one on the second, one line gap.
        QCOMPARE(PGFlow::measure(items, 110, 8, 6), QSize(108, 30 + 6 + 10));
        // An item wider than the limit stands alone; the width is the limit.
        QCOMPARE(PGFlow::measure({{200, 10}, {10, 10}}, 100, 6, 4), QSize(100, 24));
        const QList<QRect> spots = PGFlow::place(items, QRect(0, 0, 110, 100), 8, 6);
        QCOMPARE(spots.at(1).topLeft(), QPoint(58, 0));
        QCOMPARE(spots.at(2).topLeft(), QPoint(0, 36));
        SCFlow flow(6, 4);
        QCOMPARE(flow.lineSpacing(), 4);
    }
    void tilesGrid()
    {
        QCOMPARE(SCTiles::rowCount(5, 4), 2);
        QCOMPARE(SCTiles::blankCount(5, 4), 3);
        QCOMPARE(SCTiles::blankCount(4, 4), 0);
        QCOMPARE(SCTiles::rowCount(0, 3), 0);
        SCTiles tiles({{QStringLiteral("A"), QStringLiteral("1"), QString(), std::nullopt, Tone::Text, std::nullopt, Tone::Ok}}, 3,
                      false);
        tiles.show();
        QVERIFY(!tiles.cell(0)->isSubShown());
        QVERIFY(!tiles.cell(0)->isBarShown());
    }
    void smallViews()
    {
        QCOMPARE(Meter::exactFillWidth(150, 200), 200.0);
        QCOMPARE(Meter::exactFillWidth(-5, 200), 0.0);
        QCOMPARE(Meter::exactFillWidth(Nan, 200), 0.0);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("queued")), SCDeployIcon::Look::spinner);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("running")), SCDeployIcon::Look::check);
        QCOMPARE(SCDeployIcon::lookFor(QStringLiteral("cancelled")), SCDeployIcon::Look::cross);
        QCOMPARE(SCDeployIcon::lookFor(std::nullopt), SCDeployIcon::Look::cross);
        QCOMPARE(PGMiniButton::fillFor(Theme::text(), false), Theme::raised());
        QCOMPARE(PGMiniButton::borderFor(Theme::text()), Theme::border());
        QCOMPARE(PGMiniButton::fillFor(Theme::warn(), false), Theme::alpha(Theme::warn(), 0.12));
        QVERIFY(qAbs(PGMiniButton::fillFor(Theme::warn(), true).alphaF() - 0.072) < 0.01);
    }
};

QTEST_MAIN(TestServiceCore)
#include "tst_servicecore.moc"
