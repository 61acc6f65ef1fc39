// The canvas's layout model and its stored layout, without widgets.
#include "core/Fmt.h"
#include "core/canvas/CanvasModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The models under test build their settings keys from this slug. storeNodes(), storeView() and
// storedRoundTrip() spell the same keys out as "canvas-acme-…", so a new slug has to be changed
// there too, or model and helpers would use different entries.
const QString Slug = QStringLiteral("acme");

// Empties the whole default QSettings store, not just the canvas keys, so whatever application
// identity the test runs under loses all its settings.
void clearStore()
{
    QSettings s;
    s.clear();
    // Writes the removal out at once instead of leaving it to a later event loop pass.
    s.sync();
}

// Takes a QVariant, not a byte array, so that a test can also store a value of the wrong type,
// such as a string.
void storeNodes(const QVariant& v) { QSettings().setValue(QStringLiteral("canvas-acme-nodes"), v); }
void storeView(const QVariant& v) { QSettings().setValue(QStringLiteral("canvas-acme-view"), v); }

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for its
// namesake. The tests share no model: each builds its own, and only QSettings carries state from
// one model to the next.
class TestCanvasModel : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. Checks that a key is still
    // absent during a gesture depend on it, since an earlier row has already saved that key.
    void init() { clearStore(); }

    // --- layout ---

    void defaultGrid_data()
    {
        // The grid has three columns 320 apart and rows 230 apart, starting at (60, 90). Index 8
        // is column 2 of row 2: 60 + 2 * 320 = 700 and 90 + 2 * 230 = 550.
        QTest::addColumn<int>("index");
        QTest::addColumn<QPointF>("slot");
        QTest::newRow("first") << 0 << QPointF(60, 90);
        QTest::newRow("second") << 1 << QPointF(380, 90);
        QTest::newRow("third") << 2 << QPointF(700, 90);
        QTest::newRow("second row") << 3 << QPointF(60, 320);
        QTest::newRow("fifth") << 4 << QPointF(380, 320);
        QTest::newRow("third row") << 8 << QPointF(700, 550);
    }
    void defaultGrid()
    {
        QFETCH(int, index);
        QFETCH(QPointF, slot);
        QCOMPARE(CanvasModel::gridSlot(index), slot);
        // A node follows its index in the list until it is placed.
        CanvasModel m(Slug);
        QStringList order;
        // Runs up to and including the index, so the last name in the list sits exactly at the
        // row's index; index 0 gives a list of one.
        for (int i = 0; i <= index; ++i)
            order << QStringLiteral("n%1").arg(i);
        QCOMPARE(m.position(order.last(), order), slot);
    }

    void positionsFollowTheList()
    {
        CanvasModel m(Slug);
        QStringList order{"a", "b", "c", "d"};
        // "c" has index 2 and starts from slot (700, 90), so a drag of 10 to the right places it
        // at (710, 90).
        m.dragChanged("c", QPointF(10, 0), order);
        m.dragEnded();
        const QPointF placed = m.position("c", order);
        QCOMPARE(placed, QPointF(710, 90));

        order.removeFirst(); // the first service goes away
        QCOMPARE(m.position("b", order), QPointF(60, 90));
        // The list is now b, c, d. "c" still counts as index 1 although it has a place of its own,
        // so "d" gets slot 2 and does not move up into the gap.
        QCOMPARE(m.position("d", order), QPointF(700, 90));
        QCOMPARE(m.position("c", order), placed);  // a placed node stays put
        QCOMPARE(m.position("gone", order), QPointF(60, 90)); // not listed: slot 0
        // "b" is at index 0 and index 2; counting the last occurrence would give (700, 90).
        QCOMPARE(m.position("b", {"b", "x", "b"}), QPointF(60, 90)); // the first occurrence counts
    }

    void coordinates()
    {
        // A view point is the canvas point times the scale plus the offset: 100 * 2 + 100 = 300
        // and 100 * 2 + 50 = 250. toCanvas() is the inverse, (300 - 100) / 2 = 100.
        CanvasModel m(Slug);
        m.panChanged(QPointF(100, 50));
        m.panEnded();
        m.pinchChanged(2.0);
        m.pinchEnded();
        QCOMPARE(m.toCanvas(QPointF(300, 250)), QPointF(100, 100));
        QCOMPARE(m.toView(QPointF(100, 100)), QPointF(300, 250));
    }

    void dragAtZoom_data()
    {
        // The translation is in view units and is divided by the scale before it moves the node:
        // 100 at zoom 0.5 is 200 on the canvas, so x goes from 60 to 260; 100 at zoom 2 is only
        // 50.
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QPointF>("expected");
        // From the first grid slot (60, 90).
        QTest::newRow("zoom 0.5, 100 right") << 0.5 << QPointF(100, 0) << QPointF(260, 90);
        QTest::newRow("zoom 1, up-left") << 1.0 << QPointF(-30, -40) << QPointF(30, 50);
        QTest::newRow("zoom 2, 100 down") << 2.0 << QPointF(0, 100) << QPointF(60, 140);
    }
    void dragAtZoom()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, translation);
        QFETCH(QPointF, expected);
        CanvasModel m(Slug);
        m.pinchChanged(scale);
        m.pinchEnded();
        const QStringList order{"a"};
        // A half-way report comes first to tell totals from steps: if the calls added up, the zoom
        // 0.5 row would end at x = 60 + 100 + 200 = 360 instead of 260.
        m.dragChanged("a", translation / 2, order);
        m.dragChanged("a", translation, order); // totals since the press, not steps
        QCOMPARE(m.draggingId(), std::optional<QString>("a"));
        QVERIFY(!QSettings().contains(m.nodesKey())); // nothing is saved during the gesture
        m.dragEnded();
        QCOMPARE(m.position("a", order), expected);
        QVERIFY(!m.draggingId());

        const QJsonObject stored = QJsonDocument::fromJson(QSettings().value(m.nodesKey()).toByteArray()).object();
        // Compares the whole object, so a drag may store only the node that was moved. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(stored, (QJsonObject{{"a", QJsonArray{expected.x(), expected.y()}}}));
    }

    void zoomButtons()
    {
        CanvasModel m(Slug);
        QStringList down, up;
        // Seven presses take the scale from 1.0 to 0.3; the other three show that it stays at the
        // lower limit.
        for (int i = 0; i < 10; ++i) {
            m.zoomOut();
            down << m.zoomLabel();
        }
        QCOMPARE(down, QStringList({"90%", "80%", "70%", "60%", "50%", "40%", "30%", "30%", "30%", "30%"}));
        QCOMPARE(m.scale(), CanvasModel::MinScale);
        for (int i = 0; i < 9; ++i) {
            m.zoomIn();
            up << m.zoomLabel();
        }
        // The steps add 0.1 in floating point and the label truncates.
        QCOMPARE(up, QStringList({"40%", "50%", "60%", "70%", "80%", "89%", "99%", "109%", "120%"}));
        // From 1.2, ten more steps would reach 2.2, so the upper limit of 2.0 has to take effect.
        for (int i = 0; i < 10; ++i)
            m.zoomIn();
        QCOMPARE(m.scale(), 2.0);
        QCOMPARE(m.zoomLabel(), QStringLiteral("200%"));
        // Each press saves the view.
        QCOMPARE(QSettings().value(m.viewKey()).toList(), (QVariantList{0.0, 0.0, 2.0}));
    }

    void pinch()
    {
        CanvasModel m(Slug);
        // The argument is a factor on the scale the gesture started with, here 1.0, and not on the
        // scale after the previous call.
        m.pinchChanged(1.5);
        QCOMPARE(m.scale(), 1.5);
        QVERIFY(m.pinching());
        QVERIFY(!QSettings().contains(m.viewKey()));
        m.pinchChanged(3.0); // would be 3.0: stops at the limit
        QCOMPARE(m.scale(), 2.0);
        m.pinchEnded();
        QVERIFY(!m.pinching());
        QCOMPARE(QSettings().value(m.viewKey()).toList(), (QVariantList{0.0, 0.0, 2.0}));
        m.pinchChanged(0.5); // a second pinch starts from where the first left
        QCOMPARE(m.scale(), 1.0);
        // Still measured from the 2.0 at the start of this pinch: 2.0 * 0.01 = 0.02, which is
        // raised to the lower limit.
        m.pinchChanged(0.01);
        QCOMPARE(m.scale(), 0.3);
        m.pinchEnded();
        QCOMPARE(m.offset(), QPointF(0, 0)); // zooming never pans
    }

    void pan()
    {
        CanvasModel m(Slug);
        m.panChanged(QPointF(5, 5));
        // Replaces the first report, because each one is the total since the gesture began; added
        // up they would give (45, -15).
        m.panChanged(QPointF(40, -20));
        QCOMPARE(m.offset(), QPointF(40, -20));
        QVERIFY(!QSettings().contains(m.viewKey()));
        m.panEnded();
        // A new gesture starts from the offset the last one left: (40, -20) plus (10, 10) is (50,
        // -10).
        m.panChanged(QPointF(10, 10));
        m.panEnded();
        QCOMPARE(m.offset(), QPointF(50, -10));
        QCOMPARE(QSettings().value(m.viewKey()).toList(), (QVariantList{50.0, -10.0, 1.0}));
    }

    void rightClickAndCreatedNode()
    {
        CanvasModel m(Slug);
        m.panChanged(QPointF(100, 50));
        m.panEnded();
        m.pinchChanged(2.0);
        m.pinchEnded();
        // Selects a card so that the right click has a selection to clear. It has to come first,
        // since a tap on a card closes an open menu.
        m.tapCard("x");
        m.rightClick(QPointF(300, 250));
        QVERIFY(m.menu());
        QCOMPARE(m.menu()->screen, QPointF(300, 250));
        QCOMPARE(m.menu()->world, QPointF(100, 100));
        QVERIFY(!m.selected()); // the drawer closes

        m.placeCreated("new", m.menu()->world);
        QVERIFY(!m.menu());
        // A placed node needs no index, so the empty list does not matter here; an unplaced one
        // would fall back to slot 0.
        QCOMPARE(m.position("new", {}), QPointF(100, 100));
        QCOMPARE(m.toView(m.position("new", {})), QPointF(300, 250));
        // No drag took place, so the entry can only come from placeCreated(), which saves the
        // nodes itself.
        const QJsonObject stored = QJsonDocument::fromJson(QSettings().value(m.nodesKey()).toByteArray()).object();
        QCOMPARE(stored.value("new").toArray(), (QJsonArray{100, 100}));
    }

    void menuPlacement_data()
    {
        QTest::addColumn<QSizeF>("canvas");
        QTest::addColumn<QPointF>("click");
        QTest::addColumn<QPointF>("origin");
        // The menu needs 340 by 480 of room. A click past 1000 - 340 = 660 or 700 - 480 = 220 is
        // pulled back to that value, each axis on its own. On the 300 by 400 canvas both limits
        // are negative and the origin stops at 0.
        QTest::newRow("near bottom-right") << QSizeF(1000, 700) << QPointF(900, 600) << QPointF(660, 220);
        QTest::newRow("top-left") << QSizeF(1000, 700) << QPointF(10, 10) << QPointF(10, 10);
        QTest::newRow("room enough") << QSizeF(1000, 700) << QPointF(600, 200) << QPointF(600, 200);
        QTest::newRow("right edge only") << QSizeF(1000, 700) << QPointF(990, 100) << QPointF(660, 100);
        QTest::newRow("narrow and low canvas") << QSizeF(300, 400) << QPointF(200, 300) << QPointF(0, 0);
    }
    void menuPlacement()
    {
        QFETCH(QSizeF, canvas);
        QFETCH(QPointF, click);
        QFETCH(QPointF, origin);
        QCOMPARE(CanvasModel::menuOrigin(canvas, click), origin);
    }

    void selectionAndMenu()
    {
        CanvasModel m(Slug);
        m.rightClick(QPointF(5, 5));
        m.openCard("a"); // "Open": menu unchanged
        QCOMPARE(m.selected(), std::optional<QString>("a"));
        QVERIFY(m.menu());
        m.tapCard("b"); // a tap on a card closes the menu
        QCOMPARE(m.selected(), std::optional<QString>("b"));
        QVERIFY(!m.menu());
        m.rightClick(QPointF(7, 7));
        m.rightClick(QPointF(20, 30)); // moves the open menu
        QCOMPARE(m.menu()->screen, QPointF(20, 30));
        m.openCard("c");
        m.closeMenu(); // the menu's close keeps the selection
        QCOMPARE(m.selected(), std::optional<QString>("c"));
        m.rightClick(QPointF(1, 1));
        // Selected only after the right click, which clears the selection; in this order both the
        // drawer and the menu are open when closeDrawer() runs.
        m.select("c");
        m.closeDrawer(); // the drawer's close keeps the menu
        QVERIFY(!m.selected());
        QVERIFY(m.menu());
        m.tapBackground();
        QVERIFY(!m.selected());
        QVERIFY(!m.menu());
    }

    void reset()
    {
        CanvasModel m(Slug);
        m.dragChanged("a", QPointF(50, 50), {"a"});
        m.dragEnded();
        m.zoomIn();
        m.panChanged(QPointF(3, 4));
        m.panEnded();
        m.resetLayout();
        QVERIFY(m.positions().isEmpty());
        QCOMPARE(m.offset(), QPointF(0, 0));
        QCOMPARE(m.scale(), 1.0);
        // The reset removes the nodes entry altogether, while the view entry stays and is
        // rewritten with its defaults.
        QVERIFY(!QSettings().contains(m.nodesKey()));
        QCOMPARE(QSettings().value(m.viewKey()).toList(), (QVariantList{0.0, 0.0, 1.0}));
        QCOMPARE(m.position("a", {"a"}), QPointF(60, 90));
    }

    // --- the stored layout ---

    void storedRoundTrip()
    {
        {
            // This model lives in a scope of its own, so it is gone before the next one reads the
            // store and only the saved values can carry over.
            CanvasModel m(Slug);
            // From slot 0 this gives 60 + 12.5 = 72.5 and 90 - 7.25 = 82.75. Both have an exact
            // binary form, so they compare equal after the trip through JSON text.
            m.dragChanged("svc-1", QPointF(12.5, -7.25), {"svc-1"});
            m.dragEnded();
            m.placeCreated("gone", QPointF(-40, 1e6)); // positions of deleted nodes stay
            m.panChanged(QPointF(-15.5, 22));
            m.panEnded();
            m.zoomOut();
        }
        // The stored text is a JSON object of [x, y] arrays; the view three numbers.
        const QJsonDocument doc = QJsonDocument::fromJson(QSettings().value("canvas-acme-nodes").toByteArray());
        QVERIFY(doc.isObject());
        QCOMPARE(doc.object(), (QJsonObject{{"svc-1", QJsonArray{72.5, 82.75}}, {"gone", QJsonArray{-40, 1e6}}}));
        QCOMPARE(QSettings().value("canvas-acme-view").toList().size(), 3);

        CanvasModel back(Slug);
        back.restore();
        QCOMPARE(back.position("svc-1", {}), QPointF(72.5, 82.75));
        QCOMPARE(back.position("gone", {}), QPointF(-40, 1e6));
        QCOMPARE(back.offset(), QPointF(-15.5, 22));
        QCOMPARE(back.scale(), 0.9);

        CanvasModel other(QStringLiteral("other"));
        other.restore(); // another workspace's keys are its own
        QVERIFY(other.positions().isEmpty());
        QCOMPARE(other.scale(), 1.0);
    }

    void storedNodes_data()
    {
        // Bad entries fail in two ways: an array of numbers with the wrong length is skipped by
        // itself, while a member that is no array, or an array holding a non-number, discards the
        // good entries as well.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("restored");
        QTest::newRow("all good") << QVariant(QByteArray(R"({"a":[1,2],"b":[3,4]})")) << QStringList{"a", "b"};
        QTest::newRow("three numbers skipped")
            << QVariant(QByteArray(R"({"a":[1,2],"b":[3,4,5],"c":[1]})")) << QStringList{"a"};
        QTest::newRow("a text member restores nothing")
            << QVariant(QByteArray(R"({"a":[1,2],"b":"x"})")) << QStringList{};
        QTest::newRow("an array with a text restores nothing")
            << QVariant(QByteArray(R"({"a":[1,2],"b":[1,"2"]})")) << QStringList{};
        QTest::newRow("not JSON") << QVariant(QByteArray("{a:1")) << QStringList{};
        QTest::newRow("not an object") << QVariant(QByteArray("[[1,2]]")) << QStringList{};
        // The same JSON as a string restores nothing: the stored value has to be a byte array.
        QTest::newRow("text instead of data") << QVariant(QStringLiteral(R"({"a":[1,2]})")) << QStringList{};
        // Qt's parser refuses a number that overflows a double: the value is not JSON.
        QTest::newRow("overflowing number")
            << QVariant(QByteArray(R"({"a":[1,2],"b":[1e999,2]})")) << QStringList{};
    }
    void storedNodes()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, restored);
        storeNodes(stored);
        CanvasModel m(Slug);
        m.restore();
        QStringList keys = m.positions().keys();
        // Sorted so that the comparison does not depend on the order in which the container
        // returns its keys.
        keys.sort();
        QCOMPARE(keys, restored);
        for (const QPointF& p : m.positions())
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        // The stored value stays untouched until the next save.
        QCOMPARE(QSettings().value(QStringLiteral("canvas-acme-nodes")), stored);
    }

    void storedView_data()
    {
        // The view is taken whole or not at all. In the "zoom zero" row the pan of (5, 5) is
        // usable, yet the offset stays (0, 0) because the zoom was refused.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("scale");
        QTest::newRow("three numbers") << QVariant(QVariantList{10.0, -20.0, 0.5}) << QPointF(10, -20) << 0.5;
        QTest::newRow("whole numbers") << QVariant(QVariantList{1, 2, 1}) << QPointF(1, 2) << 1.0;
        // The limit of 2.0 binds the zoom gestures and not restore(), so a larger stored scale
        // survives loading.
        QTest::newRow("zoom 5 taken as is") << QVariant(QVariantList{0.0, 0.0, 5.0}) << QPointF() << 5.0;
        QTest::newRow("two numbers") << QVariant(QVariantList{1.0, 2.0}) << QPointF() << 1.0;
        QTest::newRow("four numbers") << QVariant(QVariantList{1.0, 2.0, 1.0, 4.0}) << QPointF() << 1.0;
        // A text among numbers is refused even if it reads as a number; only a list made up of
        // texts, as in the rows further down, is converted.
        QTest::newRow("a text element") << QVariant(QVariantList{1.0, QStringLiteral("2"), 1.0}) << QPointF()
                                        << 1.0;
        QTest::newRow("not a list") << QVariant(QStringLiteral("1,2,3")) << QPointF() << 1.0;
        QTest::newRow("zoom zero") << QVariant(QVariantList{5.0, 5.0, 0.0}) << QPointF() << 1.0;
        QTest::newRow("zoom negative") << QVariant(QVariantList{5.0, 5.0, -1.0}) << QPointF() << 1.0;
        QTest::newRow("zoom not a number") << QVariant(QVariantList{5.0, 5.0, NaN}) << QPointF() << 1.0;
        QTest::newRow("zoom infinite") << QVariant(QVariantList{5.0, 5.0, Inf}) << QPointF() << 1.0;
        QTest::newRow("pan infinite") << QVariant(QVariantList{-Inf, 5.0, 1.5}) << QPointF() << 1.0;
        // Read back from the settings file after a restart, the numbers are texts.
        QTest::newRow("texts from the file") << QVariant(QStringList{"10", "-20.5", "0.30000000000000004"})
                                             << QPointF(10, -20.5) << 0.30000000000000004;
        QTest::newRow("a word in the file") << QVariant(QStringList{"10", "x", "1"}) << QPointF() << 1.0;
        QTest::newRow("zoom nan in the file") << QVariant(QStringList{"1", "2", "nan"}) << QPointF() << 1.0;
        QTest::newRow("zoom 0 in the file") << QVariant(QStringList{"1", "2", "0"}) << QPointF() << 1.0;
        QTest::newRow("two texts in the file") << QVariant(QStringList{"1", "2"}) << QPointF() << 1.0;
    }
    void storedView()
    {
        QFETCH(QVariant, stored);
        QFETCH(QPointF, offset);
        QFETCH(double, scale);
        storeView(stored);
        CanvasModel m(Slug);
        m.restore();
        QCOMPARE(m.offset(), offset);
        QCOMPARE(m.scale(), scale);
        // Whatever was stored, the label and the conversions stay defined.
        QVERIFY(!m.zoomLabel().isEmpty());
        QVERIFY(std::isfinite(m.toCanvas(QPointF(10, 10)).x()));
    }

    void zoomFromAStoredFive()
    {
        storeView(QVariantList{0.0, 0.0, 5.0});
        CanvasModel out(Slug);
        out.restore();
        QCOMPARE(out.zoomLabel(), QStringLiteral("500%"));
        // 5.0 - 0.1 = 4.9 is still above the upper limit, but zooming out does not pull the scale
        // down to 2.0. Zooming in and pinching do, even with a pinch factor of 1.0.
        out.zoomOut();
        QCOMPARE(out.scale(), 4.9);
        CanvasModel in(Slug);
        // Stored again because the press on the first model saved its own 4.9 over the value; the
        // pinch case below repeats this for the same reason.
        storeView(QVariantList{0.0, 0.0, 5.0});
        in.restore();
        in.zoomIn();
        QCOMPARE(in.scale(), 2.0);
        CanvasModel pinch(Slug);
        storeView(QVariantList{0.0, 0.0, 5.0});
        pinch.restore();
        pinch.pinchChanged(1.0);
        QCOMPARE(pinch.scale(), 2.0);
    }

    void tinyStoredZoomKeepsPositionsFinite()
    {
        // At this scale a drag of 100 would come to 100 / 1e-320 = 1e322, beyond the largest
        // double of about 1.8e308, and so to infinity.
        storeView(QVariantList{0.0, 0.0, 1e-320}); // positive and finite: taken as stored
        CanvasModel m(Slug);
        m.restore();
        QCOMPARE(m.scale(), 1e-320);
        QCOMPARE(m.zoomLabel(), QStringLiteral("0%"));
        // Dividing a drag by it would overflow: the card stays where it was.
        m.dragChanged("a", QPointF(100, 0), {"a"});
        m.dragEnded();
        const QPointF p = m.position("a", {"a"});
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        const QJsonDocument stored = QJsonDocument::fromJson(QSettings().value(m.nodesKey()).toByteArray());
        QVERIFY(stored.isObject());
        // Qt writes an infinite or NaN number to JSON as null, so the word in the stored text
        // would give away a non-finite coordinate.
        QVERIFY(!QSettings().value(m.nodesKey()).toByteArray().contains("null"));
    }

    void truncation_data()
    {
        // Truncation goes toward zero, so -1.5 gives -1 where rounding down would give -2. NaN and
        // values outside int have results of their own because a plain cast of them is undefined
        // in C++.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("positive") << 79.99 << 79;
        QTest::newRow("negative") << -1.5 << -1;
        QTest::newRow("nan") << NaN << 0;
        QTest::newRow("huge") << 1e300 << std::numeric_limits<int>::max();
        QTest::newRow("minus infinity") << -Inf << std::numeric_limits<int>::min();
    }
    void truncation()
    {
        QFETCH(double, value);
        QFETCH(int, result);
        QCOMPARE(CanvasModel::truncToInt(value), result);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCanvasModel)
#include "tst_canvasmodel.moc"
