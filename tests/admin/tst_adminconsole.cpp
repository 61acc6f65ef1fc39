// The administrator console's screens against the local platform: every pane
// loads, server text is never read as markup, a refused admin request ends
// administrator mode, customers open from any pane, the search sends the
// administrator's text whole, the watchlist's menu moves a flag, the bar
// charts' legends stand at the trailing edge, the health error log keeps its
// state across a refresh, and long operation errors and flag details wrap.
#include "Accessible.h"
#include "kit/controls/Label.h"
#include "PoolHold.h"
#include "SignedIn.h"

#include "Platform.h"
#include "Server.h"
#include "admin/AdminCellDelegate.h"
#include "admin/AdminDetail.h"
#include "admin/AdminTable.h"
#include "admin/CustomerDetail.h"
#include "admin/CustomersView.h"
#include "admin/HealthView.h"
#include "admin/OperationsView.h"
#include "admin/RevenueView.h"
#include "admin/StackedBars.h"
#include "kit/charts/LinePlot.h"
#include "admin/WatchlistView.h"
#include "app/AdminConsole.h"
#include "core/AdminPane.h"
#include "core/Loader.h"
#include "core/admin/AdminLists.h"
#include "core/admin/WatchlistModel.h"
#include "core/Timers.h"
#include "kit/ShownText.h"
#include "kit/TableCells.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/ErrorBanner.h"
#include "kit/feedback/LogBox.h"
#include "kit/frames/Screen.h"
#include "shell/AppShell.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QAction>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Whether every loader of the pane has finished.
bool settled(QWidget* pane)
{
    const QList<LoaderBase*> loaders = pane->findChildren<LoaderBase*>();
    return !loaders.isEmpty() && std::none_of(loaders.begin(), loaders.end(), [](LoaderBase* l) { return l->loading; });
}

// Labels whose text could be read as markup.
QStringList richLabels(QWidget* root)
{
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->textFormat() != Qt::PlainText && !l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace

class TestAdminConsole : public QObject {
    Q_OBJECT

private slots:
    // Every pane loads from the local platform and shows its content; labels
    // are plain text throughout, and the platform's markup-bearing strings
    // (names, flag subjects, error texts) show as the characters they are.
    void everyPaneLoadsAsPlainText()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        s.nav.setCustomer(QStringLiteral("usr_ken")); // blocked, with markup in the reason
        AdminDetail detail(s.session.get(), &s.nav);
        detail.resize(1100, 800);
        detail.show();
        for (AdminPane pane : AdminPanes::all()) {
            s.nav.setAdminPane(pane);
            QWidget* view = detail.paneView();
            QCOMPARE(view->objectName(), AdminPanes::rawValue(pane));
            QVERIFY2(waitUntil([&] { return settled(view); }), qPrintable(AdminPanes::rawValue(pane)));
            QCoreApplication::processEvents();
            for (Screen* screen : view->findChildren<Screen*>()) {
                QVERIFY2(!screen->error(), qPrintable(AdminPanes::rawValue(pane) + ": " + screen->error().value_or(QString())));
                QVERIFY2(screen->content(), qPrintable(AdminPanes::rawValue(pane)));
            }
            QVERIFY2(richLabels(view).isEmpty(), qPrintable(AdminPanes::rawValue(pane) + ": " + richLabels(view).join(" | ")));
        }
    }

    void markupInServerTextStaysText()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        CustomerDetail detail(s.session.get(), QStringLiteral("usr_ken"));
        QVERIFY(waitUntil([&] { return detail.loader()->data.has_value(); }));
        QCoreApplication::processEvents();
        auto* blocked = detail.findChild<QLabel*>(QStringLiteral("customerBlocked"));
        QVERIFY(blocked);
        QCOMPARE(blocked->textFormat(), Qt::PlainText);
        QCOMPARE(blocked->text(), QStringLiteral("Blocked: Crypto mining <b>against the terms</b>"));

        // An error text with markup in the banner.
        s.server().script("GET", "/api/admin/customers/{id}",
                          lp::Reply::message(500, QStringLiteral("<img src=x> <b>down</b>")));
        detail.load();
        QVERIFY(waitUntil([&] { return detail.loader()->hasError(); }));
        QCOMPARE(detail.screen()->error(), std::optional<QString>(QStringLiteral("<img src=x> <b>down</b>")));
        QVERIFY(richLabels(detail.screen()->errorBanner()).isEmpty());

        // A name with markup is the title's text.
        CustomerDetail edsger(s.session.get(), QStringLiteral("usr_edsger"));
        QVERIFY(waitUntil([&] { return edsger.loader()->data.has_value(); }));
        QCOMPARE(edsger.screen()->title(), QStringLiteral("Edsger <b>Dijkstra</b>"));
        QVERIFY(richLabels(&edsger).isEmpty());
    }

    // A 403 on any admin path the console reads ends administrator mode and
    // the shell goes back to the user's views.
    void refusedAdminRequestEndsAdminMode_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("overview") << int(AdminPane::overview) << "/api/admin/overview";
        QTest::newRow("customer") << int(AdminPane::customers) << "/api/admin/customers/{id}";
        QTest::newRow("watchlist") << int(AdminPane::watchlist) << "/api/admin/watchlist";
    }
    void refusedAdminRequestEndsAdminMode()
    {
        QFETCH(int, pane);
        QFETCH(QString, pattern);
        SignedIn s(true);
        QVERIFY(s.ready());
        QVERIFY(s.adminMode(true));
        s.nav.setCustomer(QStringLiteral("usr_ada"));
        s.nav.setAdminPane(AdminPane(pane));
        s.server().script("GET", pattern, lp::Reply::message(403, QStringLiteral("Not an admin any more.")), -1);
        AppShell shell(s.session.get(), &s.nav, AdminConsole::views());
        QVERIFY(shell.showsAdminMode());
        QVERIFY(waitUntil([&] { return !s.session->adminMode(); }));
        QVERIFY(waitUntil([&] { return !shell.showsAdminMode(); }));
        QCOMPARE(s.session->notice(), std::optional<QString>(QStringLiteral("Admin access was refused by the server.")));
        QCOMPARE(s.nav.adminPane(), AdminPane::overview);
        QVERIFY(!s.nav.customer());
    }

    void openCustomer()
    {
        Nav nav;
        nav.setAdminPane(AdminPane::revenue);
        AdminDetail::openCustomer(&nav, std::nullopt);
        AdminDetail::openCustomer(&nav, QString());
        QCOMPARE(nav.adminPane(), AdminPane::revenue);
        QVERIFY(!nav.customer());
        AdminDetail::openCustomer(&nav, QStringLiteral("usr_ada"));
        QCOMPARE(nav.customer(), std::optional<QString>("usr_ada"));
        QCOMPARE(nav.adminPane(), AdminPane::customers);
    }

    // A row of the overview's newest users opens that customer beside the list.
    void overviewRowOpensTheCustomer()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        AdminDetail detail(s.session.get(), &s.nav);
        QVERIFY(waitUntil([&] { return settled(detail.paneView()); }));
        AdminTable* newest = nullptr;
        for (AdminTable* t : detail.paneView()->findChildren<AdminTable*>())
            if (t->accessibleName() == QStringLiteral("Newest users"))
                newest = t;
        QVERIFY(newest);
        const QString id = newest->rows()->row(0).key;
        newest->setFocus();
        newest->setCurrentIndex(newest->rows()->index(0, 0));
        QTest::keyClick(newest, Qt::Key_Return);
        QCOMPARE(s.nav.customer(), std::optional<QString>(id));
        QCOMPARE(detail.pane(), AdminPane::customers);
        auto* customers = qobject_cast<CustomersView*>(detail.paneView());
        QVERIFY(customers);
        QVERIFY(customers->detail());
        QCOMPARE(customers->detail()->userId(), id);
    }

    void customerSearch()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        CustomersView view(s.session.get(), &s.nav);
        QVERIFY(!view.detail());
        QCOMPARE(view.placeholder()->text(), QStringLiteral("Pick a customer"));
        QVERIFY(waitUntil([&] { return view.list()->data.has_value() && !view.list()->loading; }));
        QCOMPARE(view.table()->rows()->rowCount(), 12);
        QCOMPARE(view.countLine()->text(), QStringLiteral("12 users"));
        QCOMPARE(s.server().last().queryItem("q"), QString());

        view.searchField()->setText(QStringLiteral("  grace+ops@hopper.io\t"));
        QTest::keyClick(view.searchField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !view.list()->loading; }));
        QCOMPARE(s.server().last().query, QByteArray("q=grace%2Bops%40hopper.io&limit=100&offset=0"));
        QCOMPARE(view.table()->rows()->rowCount(), 1);
        QCOMPARE(view.countLine()->text(), QStringLiteral("1 users"));

        // Choosing the row shows that customer and marks the row.
        view.table()->activate(view.table()->rows()->index(0, 0));
        QCOMPARE(s.nav.customer(), std::optional<QString>("usr_grace"));
        QVERIFY(view.detail());
        QCOMPARE(view.detail()->userId(), QStringLiteral("usr_grace"));
        QCOMPARE(view.table()->rows()->selectedKey(), std::optional<QString>("usr_grace"));

        // A failed search keeps the rows and shows its error.
        s.server().script("GET", "/api/admin/users", lp::Reply::empty(500));
        QTest::keyClick(view.searchField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return view.list()->hasError(); }));
        QVERIFY(!view.errorLine()->isHidden());
        QCOMPARE(view.errorLine()->text(), QStringLiteral("Request failed (500)."));
        QCOMPARE(view.table()->rows()->rowCount(), 1);
    }

    // A long list of customers has its rows written aside: they are the rows
    // the list gives, the chosen customer stays marked, and a short list
    // that follows replaces them at once.
    void customerLongListRowsAside()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        const int count = int(AdminLists::AsideRows) + 200;
        QJsonArray users;
        for (int i = 0; i < count; ++i)
            users.append(QJsonObject{{"id", QStringLiteral("usr_%1").arg(i)},
                                     {"email", QStringLiteral("u%1@example.com").arg(i)},
                                     {"name", QStringLiteral("User %1").arg(i)},
                                     {"walletUsd", i * 1.5}});
        s.server().script("GET", "/api/admin/users", lp::Reply::json(QJsonObject{{"total", count}, {"users", users}}), 1);
        s.nav.setCustomer(QStringLiteral("usr_617"));
        CustomersView view(s.session.get(), &s.nav);
        QVERIFY(waitUntil([&] { return view.table()->rows()->rowCount() == count; }));
        QCOMPARE(view.countLine()->text(), QStringLiteral("1,200 users"));
        const QList<Admin::Row> direct = AdminLists::users(*view.list()->data->users);
        for (int i : {0, 617, count - 1})
            QVERIFY(view.table()->rows()->row(i) == direct.at(i));
        QCOMPARE(view.table()->rows()->selectedKey(), std::optional<QString>("usr_617"));

        // A long list whose rows are still being written when a short one
        // arrives: the short one stays.
        {
            PoolHold pool;
            users.removeLast();
            s.server().script("GET", "/api/admin/users",
                              lp::Reply::json(QJsonObject{{"total", count - 1}, {"users", users}}), 1);
            QTest::keyClick(view.searchField(), Qt::Key_Return);
            QVERIFY(waitUntil([&] { return !view.list()->loading && view.list()->data->users->size() == count - 1; }));
            QCOMPARE(view.table()->rows()->rowCount(), count); // its rows wait for the pool
            view.searchField()->setText(QStringLiteral("grace+ops@hopper.io"));
            QTest::keyClick(view.searchField(), Qt::Key_Return);
            QVERIFY(waitUntil([&] { return !view.list()->loading && view.table()->rows()->rowCount() == 1; }));
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCoreApplication::processEvents();
        QCOMPARE(view.table()->rows()->rowCount(), 1);
        QCOMPARE(view.table()->rows()->row(0).key, QStringLiteral("usr_grace"));
    }

    void watchlistMenuMovesAFlag()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        QList<std::optional<QString>> opened;
        WatchlistView view(s.session.get(), [&opened](const std::optional<QString>& id) { opened << id; });
        QVERIFY(waitUntil([&] { return view.model()->list()->data.has_value() && !view.model()->list()->loading; }));
        AdminTable* table = view.table();
        const int row = table->rows()->rowOf(QStringLiteral("flag_1"));
        QVERIFY(row >= 0);

        // The user button opens the flag's customer.
        table->activate(table->rows()->index(row, AdminLists::FlagUserColumn));
        QCOMPARE(opened, (QList<std::optional<QString>>{QStringLiteral("usr_ken")}));

        QMenu* menu = view.menuFor(row);
        QStringList titles;
        for (QAction* a : menu->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"Watching", "Cleared", "Actioned"}));
        menu->actions().at(1)->trigger();
        QVERIFY(view.model()->busy().has_value());
        QVERIFY(waitUntil([&] { return !view.model()->busy(); }));
        QCOMPARE(table->rows()->rowOf(QStringLiteral("flag_1")), -1);
        QCOMPARE(view.filter()->segments().at(2)->text(), QStringLiteral("Cleared  2"));
        delete menu;
    }

    // The charts' legends stand above the plot at the trailing edge, clear
    // of the bars, on both bar charts.
    void chartLegendsAtTheTrailingEdge()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        OperationsView ops(s.session.get(), {});
        RevenueView revenue(s.session.get(), {});
        for (QWidget* pane : {static_cast<QWidget*>(&ops), static_cast<QWidget*>(&revenue)}) {
            pane->resize(1000, 900);
            pane->show();
            QVERIFY(waitUntil([&] { return settled(pane); }));
            QCoreApplication::processEvents();
            StackedBars* bars = pane == &ops ? ops.chart() : revenue.chart();
            QVERIFY(bars);
            const qreal width = bars->width();
            QVERIFY2(width > 500, qPrintable(QString::number(width)));
            // One entry per series, in a line, inside the chart and clear of
            // each other ("Failed" beside "Success", not under it).
            const QList<QRectF> entries = bars->legendEntries();
            QCOMPARE(entries.size(), bars->series().size());
            QVERIFY(entries.size() >= 2);
            QRectF legend;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QRectF at = entries.at(i);
                QVERIFY2(at.width() > 20 && at.height() > 5, qPrintable(QStringLiteral("%1x%2").arg(at.width()).arg(at.height())));
                QVERIFY(at.left() >= -0.5 && at.right() <= width + 0.5);
                for (qsizetype j = 0; j < i; ++j)
                    QVERIFY(!entries.at(j).intersects(at));
                QCOMPARE(at.top(), entries.first().top());
                legend |= at;
            }
            QVERIFY2(qAbs(legend.right() - width) < 1, qPrintable(QStringLiteral("%1 of %2").arg(legend.right()).arg(width)));
            QVERIFY2(legend.left() > width / 2, qPrintable(QString::number(legend.left())));
            // The bars start below it.
            QVERIFY(bars->plot()->mapTo(bars, bars->plot()->plotRect().topLeft().toPoint()).y() >= legend.bottom());
        }
    }

    // Month labels of a mebibyte: the chart keeps each month whole (equal
    // labels share a column, so two that differ only at their end stay two),
    // while it lays out and paints a bounded slice of each, shown as written,
    // and its description tells the slices.
    void revenueMonthsOfAMebibyte()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        const QString longA = QString(1 << 20, QLatin1Char('m')) + QLatin1Char('A');
        const QString longB = QString(1 << 20, QLatin1Char('m')) + QLatin1Char('B');
        QJsonArray months;
        for (const QJsonValue& label : {QJsonValue(longA), QJsonValue(longB), QJsonValue("<b>Mar</b>"), QJsonValue(),
                                        QJsonValue("Apr 2026"), QJsonValue(longA)}) {
            QJsonObject m{{"subscriptionsUsd", 10}, {"topupsUsd", 2}, {"usageUsd", 1}};
            if (!label.isNull())
                m.insert("month", label);
            months.append(m);
        }
        s.server().script("GET", "/api/admin/revenue", lp::Reply::json(QJsonObject{{"monthly", months}}), -1);
        RevenueView revenue(s.session.get(), {});
        revenue.resize(1000, 900);
        revenue.show();
        QVERIFY(waitUntil([&] { return settled(&revenue) && revenue.chart(); }));
        QCoreApplication::processEvents();
        StackedBars* bars = revenue.chart();

        // Whole, and the repeated month adds to its first column.
        QCOMPARE(bars->categories(), (QStringList{longA, longB, "<b>Mar</b>", "", "Apr 2026"}));
        QCOMPARE(bars->series().at(0).values, (QList<double>{20, 10, 10, 10, 10}));

        // A few months: a column and a label for each, as today, each label
        // a bounded slice written as it is.
        QCOMPARE(bars->columns().size(), 5);
        for (qsizetype i = 0; i < 5; ++i) {
            QCOMPARE(bars->columns().at(i).first, i);
            QCOMPARE(bars->columns().at(i).last, i);
        }
        QCOMPARE(bars->labels().size(), 5);
        QStringList labels;
        for (const StackedBars::Label& l : bars->labels()) {
            QVERIFY2(l.text.size() < 200, qPrintable(QString::number(l.text.size())));
            labels << l.text;
        }
        QVERIFY(labels.at(0).startsWith(QStringLiteral("mmm")));
        QVERIFY(labels.at(0).contains(QChar(0x2026)));
        QCOMPARE(labels.at(2), QStringLiteral("<b>Mar</b>"));
        QCOMPARE(labels.at(3), QString());
        QCOMPARE(labels.at(4), QStringLiteral("Apr 2026"));
        QCOMPARE(bars->plot()->xMarks().size(), 5);
        for (const LinePlot::XMark& mark : bars->plot()->xMarks())
            QVERIFY(mark.label.size() < 200);

        // Told to assistive technology and in a tooltip: bounded texts.
        QVERIFY(longestSpoken(&revenue) <= ShownText::HeldMost);
        const QString tip = bars->tipAt(bars->columns().at(0).bar.center());
        QVERIFY(tip.size() < 1000);
        QVERIFY(tip.endsWith(QStringLiteral("A: Subscriptions 20, Top-ups 4, Usage 2")));
        QVERIFY(revenue.grab().size().width() > 0);
    }

    // 5,000 months (the server decides how many come): every month's values
    // are kept and every month stands in exactly one column, while the
    // columns, the labels, the tooltips and the description are bounded by
    // the chart's width; a column draws the tallest month of its run; equal
    // months still add up in one column.
    void revenueOfManyMonthsIsBoundedByTheWidth_data()
    {
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("distinct"); // months whose labels repeat add up
        QTest::addColumn<int>("width");
        QTest::newRow("5,000 months, wide") << 5000 << 5000 << 1000;
        QTest::newRow("5,000 months, narrow") << 5000 << 5000 << 420;
        QTest::newRow("5,000 months, 2,500 labels") << 5000 << 2500 << 1000;
        QTest::newRow("room for a column each") << 300 << 300 << 1000;
    }
    void revenueOfManyMonthsIsBoundedByTheWidth()
    {
        QFETCH(int, months);
        QFETCH(int, distinct);
        QFETCH(int, width);
        SignedIn s(true);
        QVERIFY(s.ready());
        QJsonArray monthly;
        for (int i = 0; i < months; ++i)
            monthly.append(QJsonObject{{"month", QStringLiteral("2026-%1").arg(i % distinct)},
                                       {"subscriptionsUsd", i == 1234 ? 9000 : 100 + i % 7},
                                       {"topupsUsd", 10},
                                       {"usageUsd", i % 3}});
        s.server().script("GET", "/api/admin/revenue", lp::Reply::json(QJsonObject{{"monthly", monthly}}), -1);
        RevenueView revenue(s.session.get(), {});
        revenue.resize(width, 900);
        revenue.show();
        QVERIFY(waitUntil([&] { return settled(&revenue) && revenue.chart(); }));
        QCoreApplication::processEvents();
        StackedBars* bars = revenue.chart();

        // Every month kept, equal ones added up.
        QCOMPARE(bars->categories().size(), distinct);
        for (const StackedBars::Series& one : bars->series())
            QCOMPARE(one.values.size(), distinct);
        QCOMPARE(bars->series().at(1).values.at(0), 10.0 * (months / distinct));
        double sum = 0;
        for (double v : bars->series().at(0).values)
            sum += v;
        double expected = 0;
        for (int i = 0; i < months; ++i)
            expected += i == 1234 ? 9000 : 100 + i % 7;
        QCOMPARE(sum, expected);

        // What is laid out is bounded by the plot's width.
        const QRectF plot = bars->plot()->plotRect();
        const QList<StackedBars::Column>& columns = bars->columns();
        QVERIFY2(columns.size() <= plot.width() / 2 + 1, qPrintable(QStringLiteral("%1 in %2").arg(columns.size()).arg(plot.width())));
        QVERIFY(columns.size() >= std::min<qsizetype>(distinct, qsizetype(plot.width() / 2) - 1));
        QVERIFY2(bars->labels().size() <= plot.width() / 20 + 1, qPrintable(QString::number(bars->labels().size())));
        QVERIFY(bars->labels().size() >= 2);
        QCOMPARE(bars->plot()->xMarks().size(), bars->labels().size());
        // ...while every month stands in exactly one column, in order, each
        // column drawing the tallest of its run.
        qsizetype next = 0;
        for (const StackedBars::Column& c : columns) {
            QCOMPARE(c.first, next);
            QVERIFY(c.last >= c.first);
            QVERIFY(c.shown >= c.first && c.shown <= c.last);
            for (qsizetype i = c.first; i <= c.last; ++i)
                QVERIFY(bars->total(i) <= bars->total(c.shown));
            QVERIFY(c.bar.width() >= 1);
            next = c.last + 1;
        }
        QCOMPARE(next, qsizetype(distinct));
        if (distinct == months && months > 1234) {
            const auto peak = std::find_if(columns.begin(), columns.end(), [](const StackedBars::Column& c) { return c.shown == 1234; });
            QVERIFY(peak != columns.end());
            // Its tooltip names the months of its column with their values.
            const QString tip = bars->tipAt(peak->bar.center());
            QVERIFY2(tip.contains(QStringLiteral("2026-1234: Subscriptions 9000, Top-ups 10, Usage 1")), qPrintable(tip));
            QCOMPARE(tip.count(QLatin1Char('\n')), std::min<qsizetype>(peak->last - peak->first, StackedBars::NamedMost));
        }
        // Labels stand apart: each at most its room, in order.
        for (qsizetype i = 1; i < bars->labels().size(); ++i)
            QVERIFY(bars->labels().at(i).category > bars->labels().at(i - 1).category);

        // Told to assistive technology: bounded.
        QVERIFY(longestSpoken(&revenue) <= ShownText::HeldMost);
        QVERIFY(bars->accessibleDescription().size() < 1000);

        // A narrower chart lays out fewer columns, still covering every month.
        const qsizetype before = columns.size();
        revenue.resize(width - 200, 900);
        QCoreApplication::processEvents();
        const qreal narrower = bars->plot()->plotRect().width();
        QVERIFY(width < 600 || narrower < plot.width() - 100); // the narrow pane is at its least width
        if (distinct * 2 > plot.width() && narrower < plot.width() - 100)
            QVERIFY(bars->columns().size() < before);
        QVERIFY(bars->columns().size() <= narrower / 2 + 1);
        QCOMPARE(bars->columns().last().last, qsizetype(distinct - 1));
        QVERIFY(!revenue.grab().isNull());
    }

    // Opened, the error log stays open when a refresh rebuilds the pane;
    // closed, it stays closed.
    void errorLogKeepsItsStateAcrossARefresh()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        HealthView view(s.session.get());
        view.resize(1000, 900);
        view.show();
        QVERIFY(waitUntil([&] { return settled(&view); }));
        auto toggle = [&] { return view.findChild<QToolButton*>(QStringLiteral("healthErrorToggle")); };
        auto lines = [&] { return view.findChild<LogBox*>(QStringLiteral("healthErrorLines")); };
        QVERIFY(toggle());
        QVERIFY(!toggle()->isChecked());
        QVERIFY(lines()->isHidden());
        toggle()->click();
        QVERIFY(!lines()->isHidden());

        QPointer<QToolButton> before = toggle();
        view.load();
        QVERIFY(waitUntil([&] { return !before; })); // the pane was rebuilt
        QVERIFY(waitUntil([&] { return settled(&view); }));
        QVERIFY(toggle());
        QVERIFY(toggle()->isChecked());
        QVERIFY(!lines()->isHidden());
        QCOMPARE(toggle()->arrowType(), Qt::DownArrow);

        toggle()->click();
        before = toggle();
        view.load();
        QVERIFY(waitUntil([&] { return !before && settled(&view); }));
        QVERIFY(!toggle()->isChecked());
        QVERIFY(lines()->isHidden());
    }

    // A long operation error takes two lines and watchlist details three,
    // ending in an ellipsis; short ones keep the row at its one-line height.
    void longTextsWrap()
    {
        const QString longText = QStringLiteral("the build failed because ").repeated(20);
        const auto heightFor = [](QList<Admin::Row> rows) {
            AdminTable table;
            table.resize(600, 200);
            table.setRows(std::move(rows));
            table.show();
            QCoreApplication::processEvents();
            return table.rowHeightPx();
        };
        const auto failed = [](const QString& error) {
            Operations::Failed f;
            f.id = QStringLiteral("d1");
            f.error = error;
            return AdminLists::failedDeploys({f});
        };
        const int line11 = QFontMetrics(AdminCellDelegate::font(Admin::Line{QString(), Admin::Tone::Muted, 11})).height();
        const int shortRow = heightFor(failed(QStringLiteral("exit 1")));
        QCOMPARE(heightFor(failed(longText)), shortRow + line11 + 1);

        Admin::Line error{longText, Admin::Tone::Muted, 11, false, Admin::Weight::Regular, 2};
        const QStringList shown = AdminCellDelegate::shownLines(error, 300);
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.last().endsWith(QChar(0x2026)));
        QVERIFY(longText.startsWith(shown.first()));
        QCOMPARE(AdminCellDelegate::shownLines(Admin::Line{QStringLiteral("exit 1"), Admin::Tone::Muted, 11, false,
                                                           Admin::Weight::Regular, 2},
                                               300),
                 QStringList{QStringLiteral("exit 1")});

        // Details: at most three lines.
        Watchlist::Flag flag;
        flag.id = QStringLiteral("f1");
        const auto flagRows = [&](const QString& detail) {
            flag.details = QMap<QString, QString>{{QStringLiteral("evidence"), detail}};
            return AdminLists::flags({flag}, std::nullopt);
        };
        const int line10 = QFontMetrics(AdminCellDelegate::font(Admin::Line{QString(), Admin::Tone::Faint, 10, true})).height();
        const int shortFlag = heightFor(flagRows(QStringLiteral("x")));
        QCOMPARE(heightFor(flagRows(longText.repeated(3))), shortFlag + 2 * (line10 + 1));
        Admin::Line details{longText.repeated(3), Admin::Tone::Faint, 10, true, Admin::Weight::Regular, 3};
        QCOMPARE(AdminCellDelegate::shownLines(details, 300).size(), 3);
    }

    // A long list is measured a slice of rows at a time: the row that makes
    // every row taller may be far down, and a change to one row measures
    // the list again, up or down.
    void longListHeightFromEveryRow()
    {
        const QString longText = QStringLiteral("the pool kept mining on every node ").repeated(12);
        const auto flagRow = [](int i, const QString& detail) {
            Watchlist::Flag f;
            f.id = QStringLiteral("f%1").arg(i);
            f.details = QMap<QString, QString>{{QStringLiteral("evidence"), detail}};
            return AdminLists::flags({f}, std::nullopt).first();
        };
        QList<Admin::Row> rows;
        for (int i = 0; i < 3000; ++i)
            rows << flagRow(i, i == 2900 ? longText : QStringLiteral("short"));
        const auto settledHeight = [](AdminTable& t) {
            int before = -1;
            // Slices run one per turn of the event loop; the height settles.
            for (int turn = 0; turn < 100 && t.rowHeightPx() != before; ++turn) {
                before = t.rowHeightPx();
                for (int i = 0; i < 60; ++i)
                    QCoreApplication::processEvents();
            }
            return t.rowHeightPx();
        };
        AdminTable alone;
        alone.resize(600, 300);
        alone.show();
        alone.setRows({flagRow(0, QStringLiteral("short"))});
        const int shortHeight = settledHeight(alone);
        alone.setRows({flagRow(0, longText)});
        const int tallHeight = settledHeight(alone);
        QVERIFY(tallHeight > shortHeight);

        AdminTable table;
        table.setMaxVisibleRows(8); // as the watchlist shows it
        table.resize(600, 300);
        table.show();
        table.setRows(rows);
        QCOMPARE(table.rowHeightPx(), shortHeight); // the first slice has only short rows
        QCOMPARE(settledHeight(table), tallHeight);
        table.setRow(2900, flagRow(2900, QStringLiteral("short")));
        QCOMPARE(settledHeight(table), shortHeight);
        table.setRow(10, flagRow(10, longText));
        QCOMPARE(settledHeight(table), tallHeight);
    }

    // The user button and the "Mark as" menu of a flag, and a customer row,
    // are buttons for assistive technology whose Press does what a click does.
    void cellsPressForAssistiveTechnology()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        QList<std::optional<QString>> opened;
        WatchlistView view(s.session.get(), [&opened](const std::optional<QString>& id) { opened << id; });
        QVERIFY(waitUntil([&] { return view.model()->list()->data.has_value() && !view.model()->list()->loading; }));
        AdminTable* table = view.table();
        const int row = table->rows()->rowOf(QStringLiteral("flag_1"));
        QVERIFY(row >= 0);
        QAccessibleInterface* user = table->cellInterface(table->rows()->index(row, AdminLists::FlagUserColumn));
        QVERIFY(user);
        QCOMPARE(user->role(), QAccessible::Button);
        QCOMPARE(user->text(QAccessible::Name), ActionTable::spoken(table->rows()->cell(row, AdminLists::FlagUserColumn)->text()));
        QVERIFY(accessiblePress(user));
        QCOMPARE(opened, (QList<std::optional<QString>>{QStringLiteral("usr_ken")}));

        QSignalSpy menus(table, &AdminTable::menuRequested);
        QAccessibleInterface* mark = table->cellInterface(table->rows()->index(row, AdminLists::FlagMenuColumn));
        QCOMPARE(mark->role(), QAccessible::ButtonMenu);
        QVERIFY(accessiblePress(mark));
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.last().at(0).toInt(), row);
        QVERIFY(!accessiblePress(table->cellInterface(table->rows()->index(row, 0))));
        for (QMenu* m : view.findChildren<QMenu*>())
            m->close();

        CustomersView customers(s.session.get(), &s.nav);
        QVERIFY(waitUntil([&] { return customers.list()->data.has_value() && !customers.list()->loading; }));
        QVERIFY(accessiblePress(customers.table()->cellInterface(customers.table()->rows()->index(0, 0))));
        QVERIFY(s.nav.customer().has_value());
    }

    // A flag's change touches its own row: while it runs, that row alone is
    // redrawn; then the list read again loses that row alone. The other
    // rows, the current row and the scroll position stay, also when the
    // list is read again with the same rows.
    void flagChangeKeepsTheOtherRows()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        QList<lp::AdminFlag> flags;
        for (int i = 0; i < 40; ++i)
            flags.append({QStringLiteral("flag_g%1").arg(i), QStringLiteral("open"),
                          QJsonObject{{"kind", "spam"}, {"severity", "high"}, {"subject", QStringLiteral("Subject %1").arg(i)}}});
        s.platform().state().admin.flags = flags;
        WatchlistView view(s.session.get(), {});
        view.resize(900, 700);
        view.show();
        QVERIFY(waitUntil([&] { return view.model()->list()->data.has_value() && !view.model()->list()->loading; }));
        AdminTable* table = view.table();
        QCOMPARE(table->rows()->rowCount(), 40);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        table->setCurrentIndex(table->rows()->index(10, 1));
        table->verticalScrollBar()->setValue(table->rowHeightPx() * 8);
        const int scrolled = table->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        QSignalSpy resets(table->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(table->rows(), &QAbstractItemModel::rowsRemoved);
        QList<int> changed;
        connect(table->rows(), &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& tl, const QModelIndex& br) {
                    for (int r = tl.row(); r <= br.row(); ++r)
                        changed << r;
                });
        view.model()->set(QStringLiteral("flag_g30"), QStringLiteral("cleared"));
        QCOMPARE(changed, QList<int>{30}); // its row shows the change under way
        QCOMPARE(table->rows()->cell(30, AdminLists::FlagBusyColumn)->text(), QStringLiteral("Updating"));
        QVERIFY(waitUntil([&] { return !view.model()->busy(); }));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 30);
        QCOMPARE(table->rows()->rowCount(), 39);
        QCOMPARE(table->currentIndex().row(), 10);
        QCOMPARE(table->verticalScrollBar()->value(), scrolled);

        // Read again with the same rows: nothing moves.
        changed.clear();
        view.model()->load();
        QVERIFY(waitUntil([&] { return !view.model()->list()->loading; }));
        QCOMPARE(resets.count(), 0);
        QVERIFY(changed.isEmpty());
        QCOMPARE(table->currentIndex().row(), 10);
        QCOMPARE(table->verticalScrollBar()->value(), scrolled);
    }

    // A search run again with the same customers keeps the list as it was.
    // A console time box is as wide as it says for its text, the cell's
    // padding on top: "285d ago" is shown whole, not cut.
    void timeBoxHoldsItsText()
    {
        Operations::InError s;
        s.id = QStringLiteral("s1");
        s.workspace = QStringLiteral("acme");
        s.name = QStringLiteral("api");
        s.since = Timers::current()->now().toUTC().addDays(-285).toString(Qt::ISODateWithMs);
        AdminTable table;
        table.resize(900, 200);
        table.setRows(AdminLists::servicesInError({s}));
        table.show();
        QCoreApplication::processEvents();
        const int column = table.rows()->columnCount() - 1;
        const Admin::Cell* time = table.rows()->cell(0, column);
        QVERIFY(time);
        QCOMPARE(time->text(), QStringLiteral("285d ago"));
        QCOMPARE(table.columnWidth(column), 60 + 2 * TableCells::PadX);
        QCOMPARE(AdminCellDelegate::shownLines(time->lines.first(), table.columnWidth(column) - 2 * TableCells::PadX),
                 QStringList{QStringLiteral("285d ago")});
    }

    // The service type's tag stands on the name's line, right after the
    // name (a gap of 6 px), and the name gives it room when it is long.
    void serviceTypeTagBesideTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringLiteral("api") << false;
        QTest::newRow("long") << QStringLiteral("a-very-long-service-name-").repeated(8) << true;
    }
    void serviceTypeTagBesideTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        Operations::InError s;
        s.id = QStringLiteral("s1");
        s.workspace = QStringLiteral("acme");
        s.name = name;
        s.serviceType = QStringLiteral("web");
        s.lastError = QStringLiteral("boom");
        AdminTable table;
        table.resize(700, 200);
        table.setRows(AdminLists::servicesInError({s}));
        table.show();
        QCoreApplication::processEvents();
        const QModelIndex who = table.rows()->index(0, 0);
        const Admin::Cell* cell = table.rows()->cell(0, 0);
        QString shown;
        const QRect tag = AdminCellDelegate::tagRect(table.visualRect(who), *cell, &shown);
        QVERIFY(!tag.isNull());
        const QRect nameLine = table.lineRect(who, 0);
        const QFont nameFont = AdminCellDelegate::font(cell->lines.first());
        // On the name's line, 6 px after the name as shown (the tag's cell pads it by PadX).
        QCOMPARE(tag.center().y(), nameLine.center().y());
        QCOMPARE(tag.left() + TableCells::PadX, nameLine.left() + QFontMetrics(nameFont).horizontalAdvance(shown) + 6);
        QVERIFY(tag.right() <= table.visualRect(who).right());
        QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
        QCOMPARE(shown == QStringLiteral("acme/") + name, !cut);
    }

    // A flag's subject and details can be selected where they are shown:
    // the pointer over one lays a selectable label of that line's text over
    // it; a line that is only read (the kind) gets none.
    void flagSubjectAndDetailsSelectable()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        WatchlistView view(s.session.get(), {});
        view.resize(1100, 800);
        view.show();
        QVERIFY(waitUntil([&] { return view.model()->list()->data.has_value() && !view.model()->list()->loading; }));
        AdminTable* table = view.table();
        QVERIFY(waitUntil([&] { return table->isVisible() && table->rows()->rowCount() > 0; }));
        const int row = table->rows()->rowOf(QStringLiteral("flag_2"));
        QVERIFY(row >= 0);
        const QModelIndex body = table->rows()->index(row, 1);
        const auto hover = [&](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), table->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &move);
        };
        QLabel* label = table->selectableLine();
        QVERIFY(label);
        hover(table->lineRect(body, 0).center()); // the kind
        QVERIFY(!label->isVisible());
        hover(table->lineRect(body, 1).center()); // the subject, markup and all, as text
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("<b>Login page</b> imitating a bank"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(label->geometry().topLeft(), table->lineRect(body, 1).topLeft());
        hover(table->lineRect(body, 2).center()); // the details
        QVERIFY(label->isVisible());
        QVERIFY(label->text().startsWith(QStringLiteral("reports: 3")));
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        // A selection keeps the label where it is.
        label->setSelection(0, 7);
        hover(table->lineRect(body, 1).center());
        QVERIFY(label->text().startsWith(QStringLiteral("reports: 3")));
        QCOMPARE(label->selectedText(), QStringLiteral("reports"));
    }

    // A pane whose reply holds a long list writes that list's rows on a
    // worker thread: the reply is read and the window answers before the
    // rows exist, the table then holds every row in the server's order, and
    // a later short reply shown meanwhile is not replaced by the long one.
    void longListRowsAside_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("list");  // the reply's field holding the list
        QTest::addColumn<QString>("entry"); // the field each entry is named by
        QTest::addColumn<QString>("title"); // the card showing the list
        QTest::newRow("health processes") << int(AdminPane::health) << "/api/admin/health" << "pm2" << "name"
                                          << "Processes";
        QTest::newRow("operations restarting") << int(AdminPane::operations) << "/api/admin/ops/operations" << "restarting"
                                               << "container" << "Restarting containers";
        QTest::newRow("security admins") << int(AdminPane::security) << "/api/admin/ops/security" << "admins" << "id"
                                         << "Admins";
        QTest::newRow("status incidents") << int(AdminPane::status) << "/api/admin/status/incidents" << "incidents" << "id"
                                          << "Incidents";
    }

    void longListRowsAside()
    {
        QFETCH(int, pane);
        QFETCH(QString, path);
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        SignedIn s(true);
        QVERIFY(s.ready());
        // Short enough entries that the reply itself is read at once.
        const auto reply = [&](int count) {
            QJsonArray entries;
            for (int i = 0; i < count; ++i)
                entries.append(QJsonObject{{entry, QStringLiteral("e%1").arg(i)}, {"id", QStringLiteral("e%1").arg(i)}});
            return lp::Reply::json(QJsonObject{{list, entries}});
        };
        const auto table = [&](QWidget* view) -> AdminTable* {
            for (AdminTable* t : view->findChildren<AdminTable*>())
                if (t->accessibleName() == title)
                    return t;
            return nullptr;
        };
        const int count = int(AdminLists::AsideRows) + 200;
        // Not shown: painting a large window takes the pool's threads too.
        AdminDetail detail(s.session.get(), &s.nav);
        // The first pane's own loads end before the long reply is scripted
        // (a pane that asks the same path must not take it first).
        QVERIFY(waitUntil([&] { return detail.paneView() && settled(detail.paneView()); }));
        s.server().script("GET", path, reply(count), 1);
        QWidget* view = nullptr;
        {
            PoolHold pool;
            s.nav.setAdminPane(AdminPane(pane));
            view = detail.paneView();
            QVERIFY(waitUntil([&] { return settled(view); }));
            QCoreApplication::processEvents();
            QVERIFY(!table(view)); // its rows wait for the pool
            if (pane != int(AdminPane::status)) // the status pane keeps what it showed
                QVERIFY(view->findChild<QWidget*>(QStringLiteral("adminProgress")));
        }
        QVERIFY(waitUntil([&] { return table(view) && table(view)->rows()->rowCount() == count; }));
        QCOMPARE(table(view)->rows()->row(0).key, QStringLiteral("e0"));
        QCOMPARE(table(view)->rows()->row(count - 1).key, QStringLiteral("e%1").arg(count - 1));

        // A long reply whose rows are still being written when a short one
        // is shown: the short one stays.
        Screen* screen = view->findChild<Screen*>();
        QVERIFY(screen);
        {
            PoolHold pool;
            s.server().script("GET", path, reply(count - 1), 1);
            emit screen->refreshRequested();
            QVERIFY(waitUntil([&] { return settled(view); }));
            QCoreApplication::processEvents();
            QCOMPARE(table(view)->rows()->rowCount(), count);
            s.server().script("GET", path, reply(1), 1);
            emit screen->refreshRequested();
            QVERIFY(waitUntil([&] { return settled(view) && table(view) && table(view)->rows()->rowCount() == 1; }));
        }
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
        QCoreApplication::processEvents();
        QVERIFY(table(view));
        QCOMPARE(table(view)->rows()->rowCount(), 1);
        QCOMPARE(table(view)->rows()->row(0).key, QStringLiteral("e0"));
    }

    // A reload that drops rows scattered through a long list (every third
    // row gone) is one reset, not a removal per run, and the table keeps
    // its current row and its scroll position over it.
    void scatteredReloadIsOneReset()
    {
        const auto rows = [](int count, int dropEvery) {
            QList<Admin::Row> out;
            for (int i = 0; i < count; ++i)
                if (dropEvery == 0 || i % dropEvery != 1)
                    out << Admin::Row{{Admin::text(QStringLiteral("Row %1").arg(i))}, QStringLiteral("k%1").arg(i), {}, false};
            return out;
        };
        AdminTable table;
        table.setMaxVisibleRows(10);
        table.resize(400, 400);
        table.show();
        table.setRows(rows(3000, 0));
        QCoreApplication::processEvents();
        table.setCurrentIndex(table.rows()->index(2400, 0));
        table.verticalScrollBar()->setValue(table.rowHeightPx() * 1500);
        const int scrolled = table.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QSignalSpy removed(table.rows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(table.rows(), &QAbstractItemModel::modelReset);

        table.setRows(rows(3000, 3));
        QCOMPARE(table.rows()->rowCount(), 2000);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(table.rows()->row(table.currentIndex().row()).key, QStringLiteral("k2400"));
        QCOMPARE(table.verticalScrollBar()->value(), scrolled);

        // A few runs still change in place.
        QList<Admin::Row> few = table.rows()->rows();
        few.remove(100);
        few.remove(10);
        table.setRows(few);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(table.rows()->row(table.currentIndex().row()).key, QStringLiteral("k2400"));
    }

    void sameSearchKeepsTheList()
    {
        SignedIn s(true);
        QVERIFY(s.ready());
        CustomersView view(s.session.get(), &s.nav);
        view.resize(1000, 300);
        view.show();
        QVERIFY(waitUntil([&] { return view.list()->data.has_value() && !view.list()->loading; }));
        AdminTable* table = view.table();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        table->setCurrentIndex(table->rows()->index(7, 0));
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        const int scrolled = table->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QSignalSpy resets(table->rows(), &QAbstractItemModel::modelReset);
        QTest::keyClick(view.searchField(), Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !view.list()->loading; }));
        QCOMPARE(s.server().count("GET", "/api/admin/users"), 2);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(table->currentIndex().row(), 7);
        QCOMPARE(table->verticalScrollBar()->value(), scrolled);
    }
};

QTEST_MAIN(TestAdminConsole)
#include "tst_adminconsole.moc"
