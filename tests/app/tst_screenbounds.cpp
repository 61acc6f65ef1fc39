// Every screen the screenshot tool renders, built against the local platform
// in each of its two forms (long: every text the server chooses is long;
// wide: every list it sends holds 5,000 rows), with every control pressed,
// and every control of what the presses open (sheets, questions, dialogs,
// popovers, menus and their submenus), two levels deep, and the first and the
// last row of every list. A screen fails on
//  - a text a widget holds (a label, a button, a title, a placeholder, a
//    tooltip, a field's value, a list, combo or tab item, a row in view, a
//    menu item, a message box's texts, an accessible name, description, text
//    or value) longer than the kit's bound, or a text box whose lines or
//    line count are not bounded: Qt lays out, wraps and reads aloud the whole
//    of what it holds;
//  - a step (its load, a press and what it starts, a read of its
//    accessibility tree, an edit of its fields) that stalls the event loop
//    over two seconds, in either form;
//  - something lost: a field filled with a server's text that, edited at its
//    end, does not hold the whole text and the edit; a box of a whole text
//    that does not give it back whole on select all; a request that sends a
//    server's text back with an elision;
//  - a sheet whose content reaches outside it, or whose buttons fall
//    outside the window; a control that opened a window and does not open it
//    again;
//  - not reaching its ready state, unless it is listed with why
//    (sweep::screensNotLoading()).
// ctest runs the long form in shards side by side (BREMLO_SCREEN_FORM=long,
// BREMLO_SCREEN_SHARD=k/n); the wide form is walked by hand
// (BREMLO_SCREEN_FORM=wide) until every screen passes it; run by hand with
// neither set, the program walks every screen in both forms. The walk is the sweep bench's (tools/screenshot/ScreenSweep.h).
// New screens join by registering with the screenshot tool.
#include "Platform.h"
#include "ScreenSweep.h"
#include "Screens.h"
#include "core/API.h"
#include "core/Call.h"
#include "core/Config.h"
#include "core/Text.h"
#include "core/paths/AccountPaths.h"
#include "kit/Clipboard.h"
#include "kit/FileChooser.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/feedback/LogBox.h"
#include "kit/frames/PGSheet.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStringListModel>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A screen with the faults the sweep exists to find: a label that holds a
// mebibyte, a button whose press stalls the window, a sheet whose content is
// wider than the sheet, a field that an edit cuts, a box that copies a cut
// text, a request that sends a server's text back cut, and a control that
// opens its sheet only once. Beside them, what the sweep must press (a
// submenu's item, a control whose label only starts like an excluded one,
// the rows of a plain list) and what it must leave (an excluded label), and
// a field and a log box that lose nothing.
constexpr const char* kScreenBoundsFaulty = "zz-sweep-faulty";

// A field that holds its text whole until an edit, which leaves it a slice:
// its start and its end around an elision.
class CutField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString before = text();
        QLineEdit::keyPressEvent(e);
        if (text() != before && text().size() > 80)
            setText(text().left(40) + QChar(0x2026) + text().right(40));
    }
};

// A box of a whole text whose view, and so its selection, holds only the
// text's first line.
class CutBox : public QWidget {
public:
    CutBox(const QString& text, QWidget* parent) : QWidget(parent), m_text(text), m_view(new QPlainTextEdit(this))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_view);
        m_view->setReadOnly(true);
        m_view->setPlainText(text.section(QLatin1Char('\n'), 0, 0));
    }
    QString text() const { return m_text; }
    QPlainTextEdit* view() const { return m_view; }

private:
    QString m_text;
    QPlainTextEdit* m_view;
};

// What the fixture's controls did.
struct FaultyLog {
    QStringList ran;         // the menu items and buttons that ran
    QList<int> activatedRows; // the rows of the plain list activated
    int sheetsOpened = 0;
};
FaultyLog& faultyLog()
{
    static FaultyLog log;
    return log;
}

void addCutBoxKind()
{
    static bool added = false;
    if (std::exchange(added, true))
        return;
    sweep::addBoxKind(sweep::BoxKind{
        QStringLiteral("CutBox"),
        [](const QWidget* w) { return dynamic_cast<const CutBox*>(w) != nullptr; },
        [](const QWidget* w) { return static_cast<const CutBox*>(w)->text(); },
        [](QWidget* w) { static_cast<CutBox*>(w)->view()->selectAll(); },
        [](const QWidget* w) {
            return static_cast<const CutBox*>(w)->view()->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                                             QLatin1Char('\n'));
        },
    });
}

QWidget* faultyScreen(ShotEnv& env)
{
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    auto* label = new QLabel(w);
    label->setText(QString(5000, QLatin1Char('x')));
    label->setMaximumWidth(200);
    column->addWidget(label);
    auto* stall = new QPushButton(QStringLiteral("Stall"), w);
    QObject::connect(stall, &QPushButton::clicked, [] { QThread::msleep(400 * sweep::buildSlowness()); });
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

    // Loss: a field an edit cuts, and one that keeps the whole text; a box
    // that copies its first line, and a log box of a short text.
    const QString fieldText = QStringLiteral("a name the server chose ").repeated(12);
    auto* cutField = new CutField(w);
    cutField->setAccessibleName(QStringLiteral("Cut name"));
    FieldText::fill(cutField, fieldText);
    column->addWidget(cutField);
    auto* wholeField = new QLineEdit(w);
    wholeField->setAccessibleName(QStringLiteral("Whole name"));
    FieldText::fill(wholeField, fieldText);
    column->addWidget(wholeField);
    column->addWidget(new CutBox(QStringLiteral("first line\n").repeated(400) + QStringLiteral("last line"), w));
    column->addWidget(new LogBox(QStringLiteral("a short log\nof two lines"), w));

    // A request that sends the server's name of the user back cut to its
    // two ends, as a one-line holder shows it.
    auto name = std::make_shared<QString>();
    API(env.token).send(AccountPaths::me(), w)->then(w, [name](const HttpResult& r) {
        if (r.ok())
            *name = QJsonDocument::fromJson(r.value().body).object().value(QStringLiteral("user")).toObject().value(QStringLiteral("name")).toString();
    });
    env.ready = [name] { return !name->isEmpty(); };
    auto* send = new QPushButton(QStringLiteral("Send cut name"), w);
    QObject::connect(send, &QPushButton::clicked, w, [w, name, token = env.token] {
        API(token).send(AccountPaths::profile(), QStringLiteral("PATCH"),
                        QJsonObject{{QStringLiteral("name"), Text::shownSlice(*name)}}, w);
    });
    column->addWidget(send);

    // A control that opens its sheet the first time only.
    auto* once = new QPushButton(QStringLiteral("Open once"), w);
    QObject::connect(once, &QPushButton::clicked, w, [w] {
        if (faultyLog().sheetsOpened++ > 0)
            return;
        auto* sheet = new PGSheet(QStringLiteral("Once"), std::nullopt, 300, w);
        for (const QString& label : {QStringLiteral("Cancel"), QStringLiteral("Keep")}) {
            auto* b = new QPushButton(label);
            sheet->addFooter(b);
            QObject::connect(b, &QPushButton::clicked, sheet, &PGSheet::dismiss);
            if (label == QLatin1String("Cancel"))
                sheet->setCancelButton(b);
        }
        sheet->present();
    });
    column->addWidget(once);

    // What must be pressed, and what must not.
    auto* more = new QToolButton(w);
    more->setText(QStringLiteral("More"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    QMenu* sub = menu->addMenu(QStringLiteral("Sub"));
    sub->addAction(QStringLiteral("Deep"), w, [] { faultyLog().ran << QStringLiteral("Deep"); });
    menu->addAction(QStringLiteral("Sign out their devices"), w,
                    [] { faultyLog().ran << QStringLiteral("Sign out their devices"); });
    menu->addAction(QStringLiteral("Sign Out"), w, [] { faultyLog().ran << QStringLiteral("Sign Out"); });
    more->setMenu(menu);
    column->addWidget(more);
    auto* signOutDevice = new QPushButton(QStringLiteral("Sign out"), w);
    QObject::connect(signOutDevice, &QPushButton::clicked, [] { faultyLog().ran << QStringLiteral("Sign out"); });
    column->addWidget(signOutDevice);
    auto* list = new QListView(w);
    list->setModel(new QStringListModel({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, list));
    QObject::connect(list, &QListView::activated, [](const QModelIndex& at) { faultyLog().activatedRows << at.row(); });
    column->addWidget(list);
    return w;
}

// The forms this run walks: the one BREMLO_SCREEN_FORM names, or both.
QList<sweep::Form> formsOfThisRun()
{
    if (const auto form = sweep::formNamed(qEnvironmentVariable("BREMLO_SCREEN_FORM")))
        return {*form};
    return {sweep::Form::Long, sweep::Form::Wide};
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
        if (m_walked.contains(int(sweep::Form::Long))) {
            QVERIFY2(m_served > 0, "the platform lengthened no text");
            QVERIFY2(m_cut > 0, "no widget held a cut text");
        }
        // The wide lists reached the screens: some list held all their rows.
        if (m_walked.contains(int(sweep::Form::Wide)))
            QVERIFY2(m_widest >= sweep::kWideRows,
                     qPrintable(QStringLiteral("the longest list held %1 rows, not %2").arg(m_widest).arg(sweep::kWideRows)));
    }

    // The sweep's own checks find what they look for, and press what they
    // must.
    void findsFaults()
    {
        addCutBoxKind();
        faultyLog() = {};
        shotRegistry()[QString::fromLatin1(kScreenBoundsFaulty)] = {QSize(400, 900), faultyScreen};
        lp::Platform platform;
        QVERIFY(platform.start());
        sweep::useForm(platform, sweep::Form::Long);
        QVERIFY(Config::overrideForTests(platform.origin(), {platform.caCertificate()}));
        sweep::Limits limits;
        limits.stallMs = 300;
        const sweep::Outcome out = sweep::sweepScreen(QString::fromLatin1(kScreenBoundsFaulty), platform, limits);
        shotRegistry().erase(QString::fromLatin1(kScreenBoundsFaulty));
        QVERIFY(out.loaded);
        const QString all = out.problems.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("load: a label of 5000 characters")), qPrintable(all));
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("press QPushButton \"Stall\": the event loop stalled [0-9]+ ms"))),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("press QPushButton \"Open sheet\": a sheet's content")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("press QPushButton \"Open sheet\": the event loop")), qPrintable(all));

        // Loss: the cut field, the cut box (both ways of selecting all) and
        // the cut request; not the field and the log box that keep all.
        QVERIFY2(all.contains(QRegularExpression(
                     QStringLiteral("a field filled with a server's text of 288 characters .*typed \"x\" at its end, "
                                    "gives 81 characters, not the whole text and \"x\" \\(a slice with an elision\\): "
                                    "QLineEdit in QWidget \"Cut name\""))),
                 qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("\"Whole name\"")), qPrintable(all));
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral(
                     "CutBox of 4409 characters gives 10 back on Ctrl\\+A \\(typed on QPlainTextEdit in [^)]*\\) and copy"))),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("CutBox of 4409 characters gives 10 back on select all and copy")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("LogBox of")), qPrintable(all));
        QCOMPARE(out.edited, 2);
        QCOMPARE(out.copied, 2);

        // A control that opened a sheet once and not again.
        QVERIFY2(all.contains(QStringLiteral(
                     "press QPushButton \"Open once\": pressed again after it was closed, it did not open its PGSheet again")),
                 qPrintable(all));

        // What is about time is told apart (a test walks such a screen
        // again): the stall and the window that did not open again, not a
        // text or a loss.
        const QString slow = out.slow.join(QLatin1Char('\n'));
        QCOMPARE(out.slow.size(), 2);
        QVERIFY2(slow.contains(QStringLiteral("\"Stall\": the event loop stalled")), qPrintable(slow));
        QVERIFY2(slow.contains(QStringLiteral("\"Open once\": pressed again")), qPrintable(slow));

        // Pressed: a submenu's item, labels that only start like an excluded
        // one, the first and last row of a plain list; not the excluded label.
        const QStringList& ran = faultyLog().ran;
        QVERIFY2(ran.contains(QStringLiteral("Deep")), qPrintable(ran.join(QLatin1Char(','))));
        QVERIFY2(ran.contains(QStringLiteral("Sign out their devices")), qPrintable(ran.join(QLatin1Char(','))));
        QVERIFY2(ran.contains(QStringLiteral("Sign out")), qPrintable(ran.join(QLatin1Char(','))));
        QVERIFY2(!ran.contains(QStringLiteral("Sign Out")), qPrintable(ran.join(QLatin1Char(','))));
        QVERIFY(faultyLog().activatedRows.contains(0));
        QVERIFY(faultyLog().activatedRows.contains(2));

        // The platform tells the request that sent its text back cut.
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral(
                     "press QPushButton \"Send cut name\": a request sent a server's text with an elision nobody typed: "
                     "PATCH \\S*/auth/profile: name"))),
                 qPrintable(all));
    }

    void screen_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        // ctest runs the screens in shards, side by side; run by hand, the
        // program walks them all.
        for (const sweep::Form form : formsOfThisRun())
            for (const QString& name : screensOfThisShard())
                QTest::newRow(qPrintable(sweep::formName(form) + QLatin1Char(':') + name)) << int(form) << name;
    }
    void screen()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        const auto f = sweep::Form(form);
        // A walk whose only problems are about time (a stall, a load that
        // did not end in time) is walked once more, from the start: a machine
        // busy with other work can slow a step once, a slow step is slow
        // twice.
        sweep::Outcome out = walkScreen(f, name);
        if (!out.slow.isEmpty() && out.slow.size() == out.problems.size() && out.built) {
            for (const QString& problem : std::as_const(out.slow))
                qInfo("%s %s: walked again after: %s", qPrintable(sweep::formName(f)), qPrintable(name), qPrintable(problem));
            out = walkScreen(f, name);
        }
        QVERIFY2(out.built, qPrintable(QStringLiteral("the screen %1 was not built: %2").arg(name, out.problems.join(QLatin1String("; ")))));
        // Each problem whole on a line of its own (a failure's message is cut).
        for (const QString& problem : out.problems)
            qInfo("%s %s: %s", qPrintable(sweep::formName(f)), qPrintable(name), qPrintable(problem));
        QVERIFY2(out.problems.isEmpty(), qPrintable(QStringLiteral("\n%1 form, screen %2, %3 problems:\n  ")
                                                        .arg(sweep::formName(f), name)
                                                        .arg(out.problems.size())
                                                    + out.problems.join(QLatin1String("\n  "))));
    }

private:
    sweep::Outcome walkScreen(sweep::Form f, const QString& name)
    {
        // Each screen starts from no stored settings (the workspace an
        // earlier screen chose, a canvas's view): the walk of a screen is
        // the same whatever screens ran before it.
        QSettings().clear();
        lp::Platform platform;
        if (!platform.start()) {
            sweep::Outcome failed;
            failed.problems << QStringLiteral("the local platform did not start");
            return failed;
        }
        // How many texts of each key in a reply are a mebibyte long, and how
        // long the later ones are, when asked (a slower walk of replies of
        // many megabytes).
        const qsizetype later = qEnvironmentVariableIntValue("BREMLO_SWEEP_LATER");
        const int full = qEnvironmentVariableIntValue("BREMLO_SWEEP_FULL");
        sweep::useForm(platform, f, later > 0 ? later : 6 * 1024, full > 0 ? full : 2);
        if (!Config::overrideForTests(platform.origin(), {platform.caCertificate()})) {
            sweep::Outcome failed;
            failed.problems << QStringLiteral("the local platform's address was not taken");
            return failed;
        }

        QElapsedTimer clock;
        clock.start();
        sweep::Limits limits;
        limits.form = f;
        limits.kept = qEnvironmentVariableIsSet("BREMLO_SWEEP_STEPS");
        sweep::Outcome out = sweep::sweepScreen(name, platform, limits);
        if (!out.built)
            return out;
        const auto worst = std::max_element(out.steps.begin(), out.steps.end(),
                                            [](const sweep::Step& a, const sweep::Step& b) { return a.stallMs < b.stallMs; });
        qInfo("%s %s: %d presses, %lld steps in %lld ms (the platform's share %lld ms), worst %s %lld ms, longest list %d",
              qPrintable(sweep::formName(f)), qPrintable(name), out.pressed, qlonglong(out.steps.size()), clock.elapsed(),
              platform.server().busyNsecs() / 1000000, worst == out.steps.end() ? "-" : qPrintable(worst->step),
              worst == out.steps.end() ? 0LL : worst->stallMs, out.widest);
        if (qEnvironmentVariableIsSet("BREMLO_SWEEP_STEPS"))
            for (const sweep::Step& step : out.steps)
                qInfo("  %6lld ms %+7.1f MiB (kept %+7.1f, %5d texts lengthened)  %s  (%lld ms)", step.stallMs,
                      step.overStartMiB, step.keptMiB, step.lengthened, qPrintable(step.step), step.ms);
        m_walked.insert(int(f));
        if (f == sweep::Form::Long) {
            m_served += platform.longTextsServed();
            m_cut += out.cut;
        }
        m_widest = std::max(m_widest, out.widest);
        return out;
    }

    QSet<int> m_walked; // the forms walked
    int m_served = 0;
    int m_cut = 0;
    int m_widest = 0;
};

QTEST_MAIN(TestScreenBounds)
#include "tst_screenbounds.moc"
