/*
 * Checks a wrapping row layout at two levels. The static measure and place are fed plain sizes
 * from data tables, so wrapping arithmetic is tested without widgets; the remaining tests drive a
 * PGFlow installed on a host widget and compare its hints and child geometry with the same
 * arithmetic. Rows fill left to right, an item wraps when it would pass the right edge, and
 * spacing applies both between items and between rows.
 */
#include "kit/frames/PGFlow.h"

#include <QtTest>
#include <QWidget>

#include <optional>

using Sizes = QList<QSize>;
using Rects = QList<QRect>;
// The width travels through the data table as a QVariant, so the optional has to be a known
// metatype for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
Sizes same(int n, QSize s) { return Sizes(n, s); }
} // namespace

class TestPGFlow : public QObject {
    Q_OBJECT
private slots:
    void measure_data()
    {
        QTest::addColumn<Sizes>("items");
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("expected");

        // Two items need 40 + 6 + 40 = 86, a third would need 132, more than 100. Two rows give 20
        // + 6 + 20 = 46.
        QTest::newRow("two share a row, the third wraps") << same(3, {40, 20}) << std::optional<int>(100) << 6
                                                         << QSize(86, 46);
        QTest::newRow("no width: one row") << same(3, {40, 20}) << std::optional<int>() << 6 << QSize(132, 20);
        QTest::newRow("wider than the row: capped width")
            << Sizes{{150, 20}} << std::optional<int>(100) << 6 << QSize(100, 20);
        // The first row's 150 is capped at 100 in the measured width, and the next item goes
        // below: 20 + 6 + 10 = 36.
        QTest::newRow("wide item alone, next one on a new row")
            << Sizes{{150, 20}, {30, 10}} << std::optional<int>(100) << 6 << QSize(100, 36);
        // The edge itself is inside: 50 + 6 + 44 is exactly 100. The next row adds one pixel,
        // making 101, and wraps.
        QTest::newRow("exactly reaching the edge stays")
            << Sizes{{50, 10}, {44, 10}} << std::optional<int>(100) << 6 << QSize(100, 10);
        QTest::newRow("one past the edge wraps")
            << Sizes{{50, 10}, {45, 10}} << std::optional<int>(100) << 6 << QSize(50, 26);
        // 30 + 4 + 30 = 64 fits in 70, the third item would reach 98. The first row is 25 high, so
        // the total is 25 + 4 + 5 = 34.
        QTest::newRow("row height is its tallest item")
            << Sizes{{30, 10}, {30, 25}, {30, 5}} << std::optional<int>(70) << 4 << QSize(64, 34);
        QTest::newRow("no spacing") << same(4, {25, 10}) << std::optional<int>(50) << 0 << QSize(50, 20);
        // An item that fits nowhere still gets a row of its own, so a zero width ends after one
        // item per row: 10 + 2 + 10 = 22 high, with the width capped at 0.
        QTest::newRow("zero width: one item per row")
            << same(2, {10, 10}) << std::optional<int>(0) << 2 << QSize(0, 22);
        QTest::newRow("empty, with width") << Sizes{} << std::optional<int>(100) << 6 << QSize(0, 0);
        QTest::newRow("empty, without width") << Sizes{} << std::optional<int>() << 6 << QSize(0, 0);
        QTest::newRow("narrower than the width: the widest row")
            << same(2, {10, 10}) << std::optional<int>(500) << 3 << QSize(23, 10);
    }
    void measure()
    {
        QFETCH(Sizes, items);
        QFETCH(std::optional<int>, width);
        QFETCH(int, spacing);
        QFETCH(QSize, expected);
        QCOMPARE(PGFlow::measure(items, width, spacing), expected);
    }

    void place_data()
    {
        QTest::addColumn<Sizes>("items");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<Rects>("expected");

        // Positions are absolute: the second item starts at 10 + 40 + 6 = 56, and the wrapped one
        // returns to the left edge at 5 + 20 + 6 = 31.
        QTest::newRow("wrap, offset bounds")
            << same(3, {40, 20}) << QRect(10, 5, 100, 200) << 6
            << Rects{{10, 5, 40, 20}, {56, 5, 40, 20}, {10, 31, 40, 20}};
        // Unlike measure, which caps the width at 100, place leaves the item its full 150 and lets
        // it reach past the bounds.
        QTest::newRow("wide first item at full width, next below")
            << Sizes{{150, 20}, {30, 10}} << QRect(0, 0, 100, 100) << 6
            << Rects{{0, 0, 150, 20}, {0, 26, 30, 10}};
        QTest::newRow("wide item in the middle")
            << Sizes{{30, 10}, {150, 20}, {30, 10}} << QRect(0, 0, 100, 100) << 6
            << Rects{{0, 0, 30, 10}, {0, 16, 150, 20}, {0, 42, 30, 10}};
        QTest::newRow("exactly reaching the edge")
            << Sizes{{50, 10}, {44, 10}} << QRect(0, 0, 100, 10) << 6 << Rects{{0, 0, 50, 10}, {56, 0, 44, 10}};
        // The second row starts below the tallest item of the first, at 25 + 4 = 29, not below the
        // item directly above it.
        QTest::newRow("items align to the row's top")
            << Sizes{{30, 10}, {30, 25}, {30, 5}} << QRect(0, 0, 70, 100) << 4
            << Rects{{0, 0, 30, 10}, {34, 0, 30, 25}, {0, 29, 30, 5}};
        QTest::newRow("empty") << Sizes{} << QRect(0, 0, 100, 100) << 6 << Rects{};
    }
    void place()
    {
        QFETCH(Sizes, items);
        QFETCH(QRect, bounds);
        QFETCH(int, spacing);
        QFETCH(Rects, expected);
        QCOMPARE(PGFlow::place(items, bounds, spacing), expected);
    }

    // The layout on real widgets: hints, height for width and placement.
    void layoutOnWidgets_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("heightForWidth");
        QTest::addColumn<Rects>("expected");
        QTest::newRow("100 wide") << 100 << 46 << Rects{{0, 0, 40, 20}, {46, 0, 40, 20}, {0, 26, 40, 20}};
        QTest::newRow("wide enough for all") << 200 << 20 << Rects{{0, 0, 40, 20}, {46, 0, 40, 20}, {92, 0, 40, 20}};
        // Each 40 wide item exceeds 30, so three rows result: 3 * 20 + 2 * 6 = 72.
        QTest::newRow("narrower than one item") << 30 << 72
                                                << Rects{{0, 0, 40, 20}, {0, 26, 40, 20}, {0, 52, 40, 20}};
    }
    void layoutOnWidgets()
    {
        QFETCH(int, width);
        QFETCH(int, heightForWidth);
        QFETCH(Rects, expected);

        // The host is never shown; setGeometry is called on the layout directly, so no window size
        // influences the result. The host owns the layout and the children.
        QWidget host;
        auto* flow = new PGFlow(6, &host);
        QList<QWidget*> kids;
        for (int i = 0; i < 3; ++i) {
            auto* w = new QWidget(&host);
            w->setFixedSize(40, 20);
            flow->addWidget(w);
            kids.append(w);
        }
        QCOMPARE(flow->count(), 3);
        QCOMPARE(flow->contentsMargins(), QMargins());
        QVERIFY(flow->hasHeightForWidth());
        // The hint is the single row without a width limit, 3 * 40 + 2 * 6 = 132, whatever width
        // the data row asks about.
        QCOMPARE(flow->sizeHint(), QSize(132, 20));
        QCOMPARE(flow->heightForWidth(width), heightForWidth);
        flow->setGeometry(QRect(0, 0, width, heightForWidth));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(kids.at(i)->geometry(), expected.at(i));
    }

    void hiddenItemsTakeNoPlaceAndMarginsCount()
    {
        QWidget host;
        auto* flow = new PGFlow(5, &host);
        flow->setContentsMargins(3, 4, 3, 4);
        QList<QWidget*> kids;
        for (int i = 0; i < 3; ++i) {
            auto* w = new QWidget(&host);
            w->setFixedSize(30, 10);
            flow->addWidget(w);
            kids.append(w);
        }
        // Hidden explicitly before the host is shown, so showing the host does not bring it back.
        kids.at(1)->hide();
        host.show();
        // Only two items and one gap count, and the margins add 3 + 3 across and 4 + 4 down.
        QCOMPARE(flow->sizeHint(), QSize(30 + 5 + 30 + 6, 10 + 8));
        QCOMPARE(flow->heightForWidth(6 + 60), 8 + 10 + 5 + 10); // 60 inside: 30 + 5 + 30 does not fit
        flow->setGeometry(QRect(0, 0, 100, 40));
        QCOMPARE(kids.at(0)->geometry(), QRect(3, 4, 30, 10));
        QCOMPARE(kids.at(2)->geometry(), QRect(38, 4, 30, 10));

        // The hint was already asked for with spacing 5, so this also proves that changing the
        // spacing is not answered with the old value.
        flow->setSpacing(0);
        QCOMPARE(flow->spacing(), 0);
        QCOMPARE(flow->sizeHint(), QSize(60 + 6, 18));
    }

    void emptyLayout()
    {
        QWidget host;
        auto* flow = new PGFlow(6, &host);
        QCOMPARE(flow->count(), 0);
        QCOMPARE(flow->sizeHint(), QSize(0, 0));
        QCOMPARE(flow->heightForWidth(100), 0);
        // An index outside the layout answers null, which is how Qt callers notice the end when
        // they walk or empty a layout.
        QCOMPARE(flow->itemAt(0), nullptr);
        QCOMPARE(flow->takeAt(0), nullptr);
    }

    void takeAtReturnsTheItem()
    {
        QWidget host;
        auto* flow = new PGFlow(6, &host);
        auto* a = new QWidget(&host);
        a->setFixedSize(10, 10);
        auto* b = new QWidget(&host);
        b->setFixedSize(20, 10);
        flow->addWidget(a);
        flow->addWidget(b);
        // takeAt hands the item to the caller, who deletes it. The widget is not deleted with it
        // and stays a child of the host.
        QLayoutItem* item = flow->takeAt(0);
        QCOMPARE(item->widget(), a);
        delete item;
        QCOMPARE(flow->count(), 1);
        QCOMPARE(flow->sizeHint(), QSize(20, 10));
    }
};

// Q_OBJECT sits in a source file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(TestPGFlow)
#include "tst_pgflow.moc"
