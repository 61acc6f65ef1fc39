// Every screen the screenshot tool renders, built against the local platform
// in its long-text form (every text the server chooses is long), with every
// control pressed, and every control of what the presses open (sheets,
// questions, dialogs, popovers, menus), two levels deep. A screen fails on
//  - a text a widget holds (a label, a button, a title, a placeholder, a
//    tooltip, a field's value, a list, combo or tab item, a row in view, a
//    menu item, a message box's texts, an accessible name, description, text
//    or value) longer than the kit's bound, or a text box whose lines or
//    line count are not bounded: Qt lays out, wraps and reads aloud the whole
//    of what it holds;
//  - a step (its load, a press and what it starts, a read of its
//    accessibility tree) that stalls the event loop over two seconds;
//  - a sheet whose content reaches outside it, or whose buttons fall
//    outside the window;
//  - not reaching its ready state, unless it is listed with why
//    (sweep::screensNotLoading()).
// The walk is the sweep bench's (tools/screenshot/ScreenSweep.h). New screens
// join by registering with the screenshot tool.
#include "Platform.h"
#include "ScreenSweep.h"
#include "Screens.h"
#include "core/Config.h"
#include "kit/Clipboard.h"
#include "kit/FileChooser.h"
#include "kit/Theme.h"
#include "kit/frames/PGSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

namespace {

constexpr qsizetype kScreenBoundsLong = qsizetype(1) << 20;

// A screen with the faults the sweep exists to find: a label that holds a
// mebibyte, a button whose press stalls the window, and a sheet whose
// content is wider than the sheet.
constexpr const char* kScreenBoundsFaulty = "zz-sweep-faulty";

QWidget* faultyScreen(ShotEnv&)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    auto* label = new QLabel(w);
    label->setText(QString(5000, QLatin1Char('x')));
    label->setMaximumWidth(200);
    column->addWidget(label);
    auto* stall = new QPushButton(QStringLiteral("Stall"), w);
    QObject::connect(stall, &QPushButton::clicked, [] { QThread::msleep(400); });
    column->addWidget(stall);
    auto* open = new QPushButton(QStringLiteral("Open sheet"), w);
    QObject::connect(open, &QPushButton::clicked, w, [w] {
        auto* sheet = new PGSheet(QStringLiteral("Wide"), std::nullopt, 300, w);
        // A child the sheet cannot wrap: fixed wider than the sheet, it
        // lies past the sheet's edge however the content is fitted.
        auto* wide = new QWidget;
        wide->setFixedSize(900, 40);
        sheet->addContent(wide);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        sheet->addFooter(cancel);
        sheet->setCancelButton(cancel);
        QObject::connect(cancel, &QPushButton::clicked, sheet, &PGSheet::dismiss);
        sheet->present();
    });
    column->addWidget(open);
    return w;
}

} // namespace

class TestScreenBounds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Theme::apply(*qApp);
        sweep::prepareSweep();
        QVERIFY(!shotRegistry().empty());
    }

    void cleanupTestCase()
    {
        Clipboard::install({});
        FileChooser::install(nullptr);
        // The long texts reached the screens: some widget held one cut.
        QVERIFY2(m_served > 0, "the platform lengthened no text");
        QVERIFY2(m_cut > 0, "no widget held a cut text");
    }

    // The sweep's own checks find what they look for.
    void findsFaults()
    {
        shotRegistry()[QString::fromLatin1(kScreenBoundsFaulty)] = {QSize(400, 300), faultyScreen};
        lp::Platform platform;
        QVERIFY(platform.start());
        platform.setLongTexts(kScreenBoundsLong);
        QVERIFY(Config::overrideForTests(platform.origin(), {platform.caCertificate()}));
        sweep::Limits limits;
        limits.stallMs = 300;
        const sweep::Outcome out = sweep::sweepScreen(QString::fromLatin1(kScreenBoundsFaulty), platform, limits);
        shotRegistry().erase(QString::fromLatin1(kScreenBoundsFaulty));
        const QString all = out.problems.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("load: a label of 5000 characters")), qPrintable(all));
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("press QPushButton \"Stall\": the event loop stalled [0-9]+ ms"))),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("press QPushButton \"Open sheet\": a sheet's content")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("press QPushButton \"Open sheet\": the event loop")), qPrintable(all));
    }

    void screen_data()
    {
        QTest::addColumn<QString>("name");
        // ctest runs the screens in shards, side by side; run by hand, the
        // program walks them all.
        for (const QString& name : screensOfThisShard())
            QTest::newRow(qPrintable(name)) << name;
    }
    void screen()
    {
        QFETCH(QString, name);
        lp::Platform platform;
        QVERIFY(platform.start());
        // How many texts of each key in a reply are a mebibyte long, and how
        // long the later ones are, when asked (a slower walk of replies of
        // many megabytes).
        const qsizetype later = qEnvironmentVariableIntValue("BREMLO_SWEEP_LATER");
        const int full = qEnvironmentVariableIntValue("BREMLO_SWEEP_FULL");
        platform.setLongTexts(kScreenBoundsLong, later > 0 ? later : 6 * 1024, full > 0 ? full : 2);
        QVERIFY(Config::overrideForTests(platform.origin(), {platform.caCertificate()}));

        QElapsedTimer clock;
        clock.start();
        const sweep::Outcome out = sweep::sweepScreen(name, platform);
        QVERIFY2(out.built, qPrintable(QStringLiteral("the screen %1 was not built").arg(name)));
        const auto worst = std::max_element(out.steps.begin(), out.steps.end(),
                                            [](const sweep::Step& a, const sweep::Step& b) { return a.stallMs < b.stallMs; });
        qInfo("%s: %d presses, %lld steps in %lld ms (the platform's share %lld ms), worst %s %lld ms",
              qPrintable(name), out.pressed, qlonglong(out.steps.size()), clock.elapsed(),
              platform.server().busyNsecs() / 1000000, worst == out.steps.end() ? "-" : qPrintable(worst->step),
              worst == out.steps.end() ? 0LL : worst->stallMs);
        if (qEnvironmentVariableIsSet("BREMLO_SWEEP_STEPS"))
            for (const sweep::Step& step : out.steps)
                qInfo("  %6lld ms %+7.1f MiB  %s  (%lld ms)", step.stallMs, step.overStartMiB, qPrintable(step.step),
                      step.ms);
        m_served += platform.longTextsServed();
        m_cut += out.cut;
        QVERIFY2(out.problems.isEmpty(), qPrintable(QStringLiteral("\nscreen %1:\n  ").arg(name)
                                                    + out.problems.join(QLatin1String("\n  "))));
    }

private:
    int m_served = 0;
    int m_cut = 0;
};

QTEST_MAIN(TestScreenBounds)
#include "tst_screenbounds.moc"
