/*
 * Drives the page kit's widgets the way a user, a page and assistive technology would, and checks
 * what they report, draw and measure. Qt Test runs the private slots: a slot ending in _data fills
 * a table, and the slot of the same name runs once for each row of it. Around each run, init and
 * cleanup install and remove a ManualTimers, so timed behaviour moves only when a test calls
 * advance. Colour checks draw a widget over black with pixelOverBlack and compare one pixel with a
 * blend worked out by over. Painted rows are tested through a small subclass that records presses.
 * The sheet tests open real windows, so they wait for exposure and retry sizes that settle with
 * later events.
 */
#include "kit/controls/PGAnyButtonStyle.h"
#include "kit/feedback/ErrorBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PGBusy.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGButtonBody.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/feedback/PGDot.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGIcon.h"
#include "kit/frames/PGPanel.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSelect.h"
#include "kit/frames/PGSheet.h"
#include "kit/controls/PGSwitch.h"
#include "kit/frames/PGTH.h"
#include "kit/frames/PGTypeToConfirmSheet.h"
#include "kit/frames/SheetScroll.h"
#include "kit/PGFont.h"
#include "kit/controls/Label.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/SwapWidget.h"

#include "kit/PaintedRows.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/Timers.h"
#include "kit/ShownText.h"
#include "SheetBounds.h"

#include <QListView>
#include <QtTest>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>

using Kind = PGButton::Kind;
// Columns of test data are stored by meta type, so the enums used as column types are declared
// here. The macro specialises a template and has to stand outside any namespace, before the first
// addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PGButton::Kind)
Q_DECLARE_METATYPE(PGSwitch::Look)
Q_DECLARE_METATYPE(PGBanner::Look)

namespace {
// The colour of one pixel of `w` drawn over black.
QColor pixelOverBlack(QWidget& w, QPoint at)
{
    // Premultiplied ARGB keeps the blending simple: a colour with alpha a drawn on black ends up
    // as the colour times a.
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    // Only DrawChildren is passed. The default flags also draw the window background, which would
    // cover the black and hide whether the widget itself painted anything there.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.pixelColor(at);
}

// The tolerance applies to each channel on its own and absorbs the rounding of 8-bit blending.
// Alpha is not compared, so this suits rendered pixels and not colours whose transparency matters.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor& c, double opacity)
{
    const double a = c.alphaF() * opacity;
    return QColor(int(std::lround(c.red() * a)), int(std::lround(c.green() * a)), int(std::lround(c.blue() * a)));
}

// Rows of 30 px with a line and two buttons ("Open <name>", "Drop <name>").
class TwoButtonRows : public PaintedRows {
public:
    // One row per name. Row counts, parts and recorded presses are all read from this list, so it
    // is changed through setNames, which also calls reset().
    QStringList names;
    QList<QPair<QString, int>> presses; // (row's name, part)
    // Matched against the row's name each time partsOf runs. Left empty, it matches no row with a
    // name, and both buttons of such a row can be pressed.
    QString disabled; // the row whose "Drop" cannot be pressed now
    // A non-empty value makes the "Open" button of every row checkable, and the button of the
    // matching row checked as well. Left empty, the buttons are plain and offer no toggle.
    QString checked;  // the row whose "Open" is a checked toggle

    void setNames(const QStringList& n)
    {
        // The list is replaced before reset(), so that whatever the base class asks for after the
        // reset describes the new rows.
        names = n;
        reset();
    }

protected:
    int rowCount() const override { return int(names.size()); }
    int rowHeight(int) const override { return 30; }
    // The position in the returned list is the part number that pressed() receives: 0 is the line,
    // 1 is "Open", 2 is "Drop". The accessibility tests count the same way across rows, so a
    // child's index is row × 3 + part. Changing the order or adding a part shifts the numbers the
    // tests expect.
    QList<Part> partsOf(int row, int width) const override
    {
        // The line spans the whole row, beneath both buttons, and is not marked pressable. A click
        // that hits neither button therefore records nothing.
        Part line;
        line.rect = QRect(0, 0, width, 30);
        line.name = names.at(row);
        Part open;
        // At the tests' width of 300 this covers x 220 to 249, and "Drop" covers x 260 to 289.
        // Both take y 5 to 24 within the row.
        open.rect = QRect(width - 80, 5, 30, 20);
        open.role = QAccessible::Button;
        open.name = QStringLiteral("Open ") + names.at(row);
        open.pressable = true;
        open.checkable = !checked.isEmpty();
        open.checked = names.at(row) == checked;
        // Copying "Open" carries over the role and the pressable flag. The toggle flags come along
        // too and have to be cleared, or "Drop" would present itself as a toggle whenever
        // `checked` is set.
        Part drop = open;
        drop.checkable = drop.checked = false;
        drop.rect = QRect(width - 40, 5, 30, 20);
        drop.name = QStringLiteral("Drop ") + names.at(row);
        drop.enabled = names.at(row) != disabled;
        return {line, open, drop};
    }
    // Nothing is drawn, because these tests look at presses, heights and accessibility and never
    // at the rows' pixels.
    void paintRow(QPainter&, int, const QRect&) override {}
    // Stores the name and not the row number, so a test can tell which data a press reached after
    // the rows have changed.
    void pressed(int row, int part) override { presses.append({names.at(row), part}); }
};

} // namespace

// A new test is a private slot without arguments, and an optional slot with _data added to its
// name supplies its rows. Qt Test would run any other helper placed among the private slots as a
// test, so helpers belong in the private section or outside the class.
class TestPageKit : public QObject {
    Q_OBJECT
private:
    // Owned by the fixture: created in init, deleted in cleanup, and null between runs.
    ManualTimers* m_timers = nullptr;

private slots:
    // Painted rows: the keyboard walks rows and buttons, the pointer and
    // assistive technology press the part they are on, and after the rows
    // change a press reaches the row now in that place.
    void paintedRowsPressWhatIsThere()
    {
        TwoButtonRows rows;
        rows.resize(300, 10);
        rows.setNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Three rows of 30 px. The widget takes its height from its rows, although it was resized
        // to 10 just before.
        QCOMPARE(rows.height(), 90);
        rows.show();
        rows.setFocus();
        // Down moves from row "a" to row "b", and Right moves from "Open" to "Drop", which Return
        // presses as part 2. Left goes back to "Open", the second Left has nowhere to go, and
        // Space presses part 1. Both keys thus count as a press.
        QTest::keyClick(&rows, Qt::Key_Down);
        QTest::keyClick(&rows, Qt::Key_Right);
        QTest::keyClick(&rows, Qt::Key_Return);
        QTest::keyClick(&rows, Qt::Key_Left);
        QTest::keyClick(&rows, Qt::Key_Left); // stays on the first button
        QTest::keyClick(&rows, Qt::Key_Space);
        QCOMPARE(rows.presses, (QList<QPair<QString, int>>{{"b", 2}, {"b", 1}}));

        rows.presses.clear();
        // x = 275 falls inside "Drop" (260 to 289), and y = 75 falls in the third row (60 to 89).
        QTest::mouseClick(&rows, Qt::LeftButton, {}, QPoint(300 - 25, 60 + 15)); // "Drop c"
        QTest::mouseClick(&rows, Qt::LeftButton, {}, QPoint(20, 15));            // the line: no button
        // Two clicks but one entry: the second landed on a line, which is not pressable.
        QCOMPARE(rows.presses, (QList<QPair<QString, int>>{{"c", 2}}));

        rows.presses.clear();
        // "a" moves from the first row to the second. The checks that follow show that heights,
        // accessible children and presses all follow the new list.
        rows.setNames({QStringLiteral("z"), QStringLiteral("a")});
        QCOMPARE(rows.height(), 60);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&rows);
        QVERIFY(a);
        // Two rows of three parts each, given as one flat list of children.
        QCOMPARE(a->childCount(), 6);
        // Index 4 is row 1, part 1 (1 × 3 + 1), the "Open" button of the row that now holds "a".
        QAccessibleInterface* openA = a->child(4);
        QCOMPARE(openA->text(QAccessible::Name), QStringLiteral("Open a"));
        QCOMPARE(openA->role(), QAccessible::Button);
        QVERIFY(a->child(3)->actionInterface()->actionNames().isEmpty()); // a line is no button
        // Assistive technology comes in through this interface, without a mouse or key event, and
        // the press still has to arrive in pressed() with the right row and part.
        openA->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(rows.presses, (QList<QPair<QString, int>>{{"a", 1}}));
        // The last mouse click was on the line of row 0. The accessible press on row 1 has left
        // the current row where it was.
        QCOMPARE(rows.currentRow(), 0); // a click moved the keyboard to its row
    }

    // A part that cannot be pressed now is reported disabled and offers no
    // action; the mouse, the keyboard and the bus leave it alone. A toggle
    // is checkable, tells whether it is checked, and offers Toggle.
    void paintedRowsDisabledAndChecked()
    {
        TwoButtonRows rows;
        rows.resize(300, 10);
        // Both marks are set before setNames, so that the rows are described with them from the
        // start.
        rows.disabled = QStringLiteral("b");
        rows.checked = QStringLiteral("a");
        rows.setNames({QStringLiteral("a"), QStringLiteral("b")});
        rows.show();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&rows);
        QVERIFY(list);
        // Index 5 is row 1, part 2 (1 × 3 + 2). The matching button of row 0 is index 2, checked
        // below to show that the disabled state belongs to one row.
        QAccessibleInterface* dropB = list->child(5);
        QCOMPARE(dropB->text(QAccessible::Name), QStringLiteral("Drop b"));
        QVERIFY(dropB->state().disabled);
        QVERIFY(dropB->actionInterface()->actionNames().isEmpty());
        QVERIFY(!list->child(2)->state().disabled); // "Drop a"
        // A client can call doAction with an action the part does not list, so an empty list of
        // names is not enough: the call itself must do nothing as well.
        dropB->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::mouseClick(&rows, Qt::LeftButton, {}, QPoint(300 - 25, 30 + 15));
        // press() is called directly here, past both the mouse and the accessibility interface, so
        // the disabled check has to hold in that path too. One assertion then covers all three
        // attempts.
        rows.press(rows.find(QStringLiteral("Drop b")));
        QVERIFY(rows.presses.isEmpty());

        QAccessibleInterface* openA = list->child(1);
        QVERIFY(openA->state().checkable);
        QVERIFY(openA->state().checked);
        QVERIFY(!list->child(4)->state().checked); // "Open b"
        // The whole list is compared, so a toggle must offer Toggle alone and not Press beside it.
        QCOMPARE(openA->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        openA->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // A toggle arrives as an ordinary press of part 1. The widget reports it, and the owner
        // decides what the new checked state is.
        QCOMPARE(rows.presses, (QList<QPair<QString, int>>{{"a", 1}}));
    }

    // Qt Test calls this once before the first test, wherever it is declared. The theme is applied
    // to the application object, which QTEST_MAIN has created by then.
    void initTestCase() { Theme::apply(*qApp); }

    // A swapped widget takes the old one's place in the layout; the old one
    // is hidden at once, deleted on the next turn, and its layout item freed
    // (the layout holds exactly its widgets afterwards).
    void swapWidgetTakesThePlace()
    {
        QWidget host;
        auto* col = new QVBoxLayout(&host);
        auto* first = new QLabel(QStringLiteral("first"), &host);
        auto* old = new QLabel(QStringLiteral("old"), &host);
        auto* last = new QLabel(QStringLiteral("last"), &host);
        col->addWidget(first);
        col->addWidget(old);
        col->addWidget(last);
        host.show();
        // The QPointer turns null when the label is destroyed, so the test can tell "hidden" from
        // "deleted" without touching freed memory.
        QPointer<QLabel> gone(old);
        // Created without a parent: the check below expects the swap to make it a child of the
        // layout's host.
        auto* fresh = new QLabel(QStringLiteral("fresh"));
        swapWidget(col, old, fresh);
        // Still three items. A leftover item of the old widget would make this four.
        QCOMPARE(col->count(), 3);
        QCOMPARE(col->itemAt(1)->widget(), fresh);
        QCOMPARE(fresh->parentWidget(), &host);
        // The old widget is hidden but still exists. Deferring the deletion matters when the swap
        // is started from inside the old widget's own signal, where deleting it at once would pull
        // the object away from running code.
        QVERIFY(gone && !gone->isVisible());
        // No event loop runs between these lines, so the deferred deletions are delivered by hand.
        // A null receiver means those of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);

        // No layout: the new widget stays unplaced, the old one still goes.
        auto* loose = new QLabel(QStringLiteral("loose"), &host);
        QPointer<QLabel> looseGone(loose);
        // This label lives on the stack and has no parent, so the swap must not take ownership of
        // it or delete it.
        QLabel unplaced(QStringLiteral("unplaced"));
        swapWidget(nullptr, loose, &unplaced);
        QCOMPARE(col->count(), 3);
        QVERIFY(!unplaced.parentWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!looseGone);
    }

    // Runs before every test and before every row of a data-driven one. Each run gets a new
    // ManualTimers, so requested() and pendingCount() start empty and cannot carry over from the
    // run before.
    void init()
    {
        m_timers = new ManualTimers;
        Timers::install(m_timers);
    }
    // Qt Test also calls this after a failed check has returned early from a test, so the fake
    // timers do not leak into the next one.
    void cleanup()
    {
        // Uninstalled before it is deleted, so that Timers never holds a pointer to a destroyed
        // object.
        Timers::install(nullptr);
        delete m_timers;
        m_timers = nullptr;
    }

    // --- PGButton ---

    void buttonLook_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("fill"); // at the left edge, mid height, over black

        // Fills are given as they come out over black. Pressed multiplies the idle fill by 0.7 and
        // disabled by 0.4, on top of any alpha the fill already has: a pressed danger button is
        // 0.12 × 0.7 = 0.084. Black for the quiet kind means that nothing was painted there.
        QTest::newRow("ghost") << Kind::Ghost << false << true << Theme::raised();
        QTest::newRow("ghost pressed") << Kind::Ghost << true << true << over(Theme::raised(), 0.7);
        QTest::newRow("solid") << Kind::Solid << false << true << QColor(255, 255, 255);
        QTest::newRow("danger") << Kind::Danger << false << true << over(Theme::bad(), 0.12);
        QTest::newRow("danger pressed: 70 % of 12 %") << Kind::Danger << true << true << over(Theme::bad(), 0.084);
        QTest::newRow("quiet has no fill") << Kind::Quiet << false << true << QColor(0, 0, 0);
        QTest::newRow("lime") << Kind::Lime << false << true << Theme::brand();
        QTest::newRow("lime disabled at 40 %") << Kind::Lime << false << false << over(Theme::brand(), 0.4);
        QTest::newRow("lime pressed") << Kind::Lime << true << true << over(Theme::brand(), 0.7);
    }
    void buttonLook()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, pressed);
        QFETCH(bool, enabled);
        QFETCH(QColor, fill);
        PGButton b(QStringLiteral("Save"), kind);
        b.resize(b.sizeHint());
        b.setEnabled(enabled);
        // Shows the pressed state without a mouse event, so no release follows to undo it before
        // the button is drawn.
        b.setDown(pressed);
        // x = 3 lies in the left padding of every kind tested, even the quiet kind's 4 px, so no
        // letter covers the pixel. Half the height keeps it away from the corners.
        const QColor got = pixelOverBlack(b, QPoint(3, b.height() / 2));
        QVERIFY2(near(got, fill), qPrintable(got.name() + " != " + fill.name()));
    }

    void buttonSize_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("padding");
        QTest::newRow("ghost") << Kind::Ghost << 10;
        QTest::newRow("quiet") << Kind::Quiet << 4;
        QTest::newRow("lime") << Kind::Lime << 10;
    }
    void buttonSize()
    {
        QFETCH(Kind, kind);
        QFETCH(int, padding);
        PGButton b(QStringLiteral("Rename"), kind);
        // The expected width is measured with the font the button body uses for this kind, so the
        // test holds whatever font the platform supplies.
        const QFontMetrics fm(PGButtonBody::font(kind));
        // The text's width plus the padding on both sides: 20 px more than the text for ghost and
        // lime, 8 px more for quiet. The height is 26 for each kind here.
        QCOMPARE(b.sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("Rename")) + 2 * padding, 26));
        QCOMPARE(PGButtonBody::font(kind).weight(),
                 (kind == Kind::Lime || kind == Kind::Solid) ? QFont::DemiBold : QFont::Medium);
    }

    void buttonClicks_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("at"); // from the top left; (-1, -1) is the centre
        QTest::addColumn<int>("clicks");
        QTest::newRow("ghost") << Kind::Ghost << true << QPoint(-1, -1) << 1;
        // A quiet button paints no fill, so its corner shows only what lies behind it. The click
        // still has to count, as the whole rectangle is the target.
        QTest::newRow("quiet, transparent corner") << Kind::Quiet << true << QPoint(1, 1) << 1;
        // y = 25 is the last pixel row of a button 26 px high.
        QTest::newRow("quiet, bottom edge") << Kind::Quiet << true << QPoint(2, 25) << 1;
        QTest::newRow("disabled lime") << Kind::Lime << false << QPoint(-1, -1) << 0;
        QTest::newRow("disabled danger") << Kind::Danger << false << QPoint(-1, -1) << 0;
    }
    void buttonClicks()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, enabled);
        QFETCH(QPoint, at);
        QFETCH(int, clicks);
        int actions = 0;
        QWidget window;
        auto* b = new PGButton(QStringLiteral("Go"), kind, [&actions] { ++actions; }, &window);
        b->setEnabled(enabled);
        b->resize(b->sizeHint());
        window.show();
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        // The (-1, -1) marker is resolved here, after the resize, because the centre depends on
        // the width of the text.
        QTest::mouseClick(b, Qt::LeftButton, {}, at == QPoint(-1, -1) ? b->rect().center() : at);
        // The signal and the callback are counted separately. They must agree: one of each for an
        // enabled button, none for a disabled one.
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(actions, clicks);
        QVERIFY(!b->isDown());
    }

    void ampersandAndBusy()
    {
        PGButton b(QStringLiteral("Save && close"), Kind::Solid);
        const QFontMetrics fm(PGButtonBody::font(Kind::Solid));
        // In button text "&&" stands for one visible "&". Measuring the raw text would make the
        // button one character too wide. The 20 is the padding of 10 px on both sides.
        QCOMPARE(b.sizeHint().width(), fm.horizontalAdvance(QStringLiteral("Save & close")) + 20);
        const int plain = b.sizeHint().width();
        b.setBusy(true);
        QVERIFY(b.isBusy());
        // The busy state takes extra width, and clearing it must return exactly to the earlier
        // width, so nothing may be left behind in the size hint.
        QVERIFY(b.sizeHint().width() > plain);
        b.setBusy(false);
        QCOMPARE(b.sizeHint().width(), plain);
    }

    void anyStyleAppliesToAForeignButton()
    {
        QPushButton push(QStringLiteral("Apply"));
        PGAnyButtonStyle::from(Kind::Lime).apply(&push);
        // Applying the style leaves the size it needs in the button's minimum size, which gives a
        // button that was never laid out its proper height.
        push.resize(push.minimumSize());
        QCOMPARE(push.height(), 26);
        QVERIFY(near(pixelOverBlack(push, QPoint(3, 13)), Theme::brand()));
        push.setEnabled(false);
        QVERIFY(near(pixelOverBlack(push, QPoint(3, 13)), over(Theme::brand(), 0.4)));
        // The plain style adds nothing to the content size. The quiet one adds 4 px on each side,
        // 30 + 8 = 38, and brings the height from 12 to 26.
        QCOMPARE(PGAnyButtonStyle::plain().sizeFor({30, 12}), QSize(30, 12));
        QCOMPARE(PGAnyButtonStyle::from(Kind::Quiet).sizeFor({30, 12}), QSize(38, 26));
    }

    // --- PGIcon, PGPanel, PGBanner, PGFieldLabel ---

    void iconButton()
    {
        int actions = 0;
        QWidget window;
        auto* icon = new PGIcon(QStringLiteral("trash"), Theme::bad(), QStringLiteral("Delete"),
                                [&actions] { ++actions; }, &window);
        window.show();
        QCOMPARE(icon->size(), QSize(26, 26));
        // The one help text given to the constructor serves as both tooltip and accessible name.
        // The button shows only a symbol, so a screen reader has no other text to read.
        QCOMPARE(icon->toolTip(), QStringLiteral("Delete"));
        QCOMPARE(icon->accessibleName(), QStringLiteral("Delete"));
        QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(1, 24)); // a corner of the square
        QCOMPARE(actions, 1);

        // A page-kit button showing a symbol alone is named by its tooltip.
        PGButton symbolOnly(QString(), Kind::Ghost);
        symbolOnly.setSymbol(QStringLiteral("arrow.clockwise"));
        symbolOnly.setToolTip(QStringLiteral("Refresh"));
        QCOMPARE(symbolOnly.accessibleName(), QStringLiteral("Refresh"));
        QCOMPARE(symbolOnly.sizeHint().height(), 26);
    }

    void panelSubLine_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("shown");
        QTest::newRow("with sub") << QStringLiteral("Billed monthly") << true;
        QTest::newRow("empty sub: title alone") << QString() << false;
    }
    void panelSubLine()
    {
        QFETCH(QString, sub);
        QFETCH(bool, shown);
        PGPanel panel(QStringLiteral("Plan"), sub);
        auto* accessory = new QLabel(QStringLiteral("x"));
        panel.setAccessory(accessory);
        panel.setContent(new QLabel(QStringLiteral("body")));
        // isVisible() is true only when the ancestors are shown as well, so the panel has to be
        // shown before the sub line is checked.
        panel.show();
        QCOMPARE(panel.subLabel()->isVisible(), shown);
        QCOMPARE(panel.titleLabel()->text(), QStringLiteral("Plan"));
        // Plain text makes a title that contains markup characters appear as typed and not be
        // interpreted.
        QCOMPARE(panel.titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(panel.accessory(), accessory);
    }

    // The body is clipped to the rounded shape inside the border at any
    // height: the bottom corners cut, the edges and the middle kept. A
    // region made from a polygon is empty past 100,000 px (and Qt leaks its
    // working memory then); a long list can make a panel that tall.
    void panelClipsItsBodyAtAnyHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("a card") << 300;
        QTest::newRow("taller than 100,000 px") << 150000;
    }
    void panelClipsItsBodyAtAnyHeight()
    {
        QFETCH(int, height);
        PGPanel panel(QStringLiteral("Servers"));
        auto* content = new QWidget;
        panel.setContent(content);
        panel.setAttribute(Qt::WA_DontShowOnScreen); // no window of that height is drawn
        panel.resize(400, height);
        panel.show();
        // The panel puts its content into an inner body widget, and the mask is set on that body.
        // It is reached as the content's parent.
        QWidget* body = content->parentWidget();
        // A rectangle's bottom() is its last pixel row, so height - 1 means the body reaches the
        // panel's lower edge: 299 for a panel of 300. The check retries because the layout may
        // settle in a later event.
        QTRY_COMPARE(body->geometry().bottom(), height - 1);
        const QRegion mask = body->mask();
        QVERIFY(!mask.isEmpty());
        // Points of the panel, in the body's coordinates.
        const auto at = [&](int x, int y) { return QPoint(x, y) - body->pos(); };
        // One pixel in from both edges is already past the border, so a plain rectangle inset by
        // the border would contain this point. Only a rounded shape leaves it out.
        QVERIFY(!mask.contains(at(1, height - 2)));   // the bottom left corner
        QVERIFY(!mask.contains(at(398, height - 2))); // the bottom right corner
        QVERIFY(!mask.contains(at(0, height / 2)));   // the border
        QVERIFY(mask.contains(at(1, height / 2)));    // the left edge
        QVERIFY(mask.contains(at(398, height / 2)));  // the right edge
        QVERIFY(mask.contains(at(200, height - 2)));  // the bottom edge's middle
        QVERIFY(mask.contains(at(9, height - 9)));    // inside the corner's curve
        // The mask has the shape of the whole panel less 1 px on each side, so it is 400 - 2 = 398
        // wide. It starts at the panel's (1, 1) wherever the body itself begins, which is why the
        // corner is converted with at().
        QCOMPARE(mask.boundingRect(), QRect(at(1, 1), QSize(398, height - 2))); // inside the border
    }

    void bannerParts_data()
    {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<bool>("withClose");
        QTest::newRow("plain") << false << false;
        QTest::newRow("title") << true << false;
        QTest::newRow("dismissable") << false << true;
    }
    void bannerParts()
    {
        QFETCH(bool, withTitle);
        QFETCH(bool, withClose);
        int closed = 0;
        QWidget window;
        // The message holds tags on purpose: they must come out as characters. An absent title and
        // an empty close handler are passed as such, and each leaves out its part of the banner.
        auto* banner = new PGBanner(QStringLiteral("<b>Saved</b>"), Theme::ok(), QStringLiteral("checkmark.circle.fill"),
                                    withTitle ? std::optional<QString>(QStringLiteral("Done")) : std::nullopt,
                                    withClose ? std::function<void()>([&closed] { ++closed; })
                                              : std::function<void()>(),
                                    &window);
        window.show();
        QCOMPARE(banner->titleLabel()->isVisible(), withTitle);
        QCOMPARE(banner->textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(banner->textLabel()->text(), QStringLiteral("<b>Saved</b>"));
        QVERIFY(banner->textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Without a handler there is no close button at all, and the accessor returns null.
        // Callers have to test it first, as the block below does.
        QCOMPARE(banner->closeButton() != nullptr, withClose);
        if (withClose) {
            QCOMPARE(banner->closeButton()->accessibleName(), QStringLiteral("Dismiss"));
            QCOMPARE(banner->closeButton()->name(), QStringLiteral("xmark"));
            QCOMPARE(banner->closeButton()->height(), 14);
            banner->closeButton()->click();
            QCOMPARE(closed, 1);
            QVERIFY(banner->isVisible()); // the banner does not hide itself
        }
    }

    // Each look of the one banner shows its text plain, in its own colour.
    void bannerLooks_data()
    {
        QTest::addColumn<PGBanner::Look>("look");
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<QColor>("textColour");
        // Each look derives its text colour in its own way. Message and notice fade the normal
        // text, error uses it at full strength, and warning tints the text with its own tone.
        QTest::newRow("message") << PGBanner::Look::Message << Theme::ok() << Theme::alpha(Theme::text(), 0.9);
        QTest::newRow("error") << PGBanner::Look::Error << Theme::bad() << Theme::text();
        QTest::newRow("notice") << PGBanner::Look::Notice << Theme::info() << Theme::alpha(Theme::text(), 0.8);
        QTest::newRow("warning") << PGBanner::Look::Warning << Theme::warn() << Theme::alpha(Theme::warn(), 0.9);
    }
    void bannerLooks()
    {
        QFETCH(PGBanner::Look, look);
        QFETCH(QColor, tone);
        QFETCH(QColor, textColour);
        PGBanner banner(look, QStringLiteral("<b>Gone</b> & back"), tone, QStringLiteral("info.circle"), std::nullopt,
                        {});
        QCOMPARE(banner.textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(banner.textLabel()->text(), QStringLiteral("<b>Gone</b> & back"));
        // Compared exactly, alpha included, so 0.8 and 0.9 of the same colour count as different.
        // near() would not notice that.
        QCOMPARE(banner.textLabel()->palette().color(QPalette::WindowText), textColour);
        // The banner was never shown, so isVisible() would be false for any title. isHidden()
        // tells whether the label itself is hidden.
        QVERIFY(banner.titleLabel()->isHidden());
    }

    void errorBannerIsTheBannersErrorLook()
    {
        ErrorBanner banner(QStringLiteral("<i>No</i>"));
        // Both accessors return the same object, so text set through either of them is the text
        // the banner shows.
        QCOMPARE(banner.label(), banner.textLabel());
        QCOMPARE(banner.label()->objectName(), QStringLiteral("errorText"));
        QCOMPARE(banner.text(), QStringLiteral("<i>No</i>"));
        // With a Maximum policy the size hint is the upper limit, so a layout with height to spare
        // does not stretch the banner.
        QCOMPARE(banner.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    }

    void loadingRowAndBusy()
    {
        LoadingRow row(QStringLiteral("<b>Loading</b> rows"));
        QCOMPARE(row.label()->textFormat(), Qt::PlainText);
        QCOMPARE(row.label()->text(), QStringLiteral("<b>Loading</b> rows"));
        QCOMPARE(row.spinner()->size(), QSize(16, 16));
        QCOMPARE(row.spinner()->accessibleName(), QStringLiteral("Loading"));
        Spinner spokes(Spinner::Look::Spokes, 14);
        QCOMPARE(QAccessible::queryAccessibleInterface(&spokes)->text(QAccessible::Name), QStringLiteral("Loading"));
        // A look given in full: the margins, a spinner of 14 px, and empty or false values for the
        // rest. Passing no text creates no label, so label() returns null.
        LoadingRow bare(LoadingRow::Look{QMargins(0, 22, 0, 22), 14, {}, false, {}}, std::nullopt);
        QVERIFY(!bare.label());
        QCOMPARE(bare.spinner()->size(), QSize(14, 14));

        PGBusy busy;
        QCOMPARE(busy.size(), QSize(PGBusy::side, PGBusy::side));
        // Clicks pass through the spinner to its parent, so it can lie on a button without
        // blocking it.
        QVERIFY(busy.testAttribute(Qt::WA_TransparentForMouseEvents));
        busy.show();
        // The animation follows visibility: it runs once the widget is shown and stops when it is
        // hidden, so hidden spinners cost no repaints.
        QVERIFY(busy.isSpinning());
        busy.hide();
        QVERIFY(!busy.isSpinning());
    }

    // The loading row's looks beyond the default: the page kit's busy spinner,
    // the row at its start, a weighted line of text.
    void loadingRowLooks()
    {
        LoadingRow centred(LoadingRow::busy(QMargins(16, 16, 16, 16)), std::nullopt);
        QCOMPARE(centred.spinner()->size(), QSize(PGBusy::side, PGBusy::side));
        QVERIFY(centred.spinner()->testAttribute(Qt::WA_TransparentForMouseEvents)); // the spokes look
        centred.resize(300, 60);
        // The row is never shown, so no event triggers its layout. activate() places the children
        // at once, and the geometry can be read on the next line.
        centred.layout()->activate();
        QCOMPARE(centred.spinner()->geometry(),
                 QRect((300 - PGBusy::side) / 2, (60 - PGBusy::side) / 2, PGBusy::side, PGBusy::side));

        // The first number becomes the text's pixel size, and the second the gap between spinner
        // and text. The label therefore starts at the spinner's side plus 6.
        LoadingRow line(LoadingRow::busyLine(11, 6), QStringLiteral("Loading…"));
        line.resize(300, 40);
        line.layout()->activate();
        QCOMPARE(line.spinner()->x(), 0);
        QCOMPARE(line.label()->x(), PGBusy::side + 6);
        QCOMPARE(line.label()->font().pixelSize(), 11);
        QCOMPARE(line.label()->palette().color(QPalette::WindowText), Theme::faint());

        // Starts from the busy look and changes two fields, which shows that the fields work
        // independently. The text here is muted, while the look from busyLine gives a faint one.
        LoadingRow::Look heading = LoadingRow::busy(QMargins());
        heading.centred = false;
        heading.textWeight = QFont::DemiBold;
        LoadingRow bold(heading, QStringLiteral("Waiting"));
        QCOMPARE(bold.label()->font().weight(), QFont::DemiBold);
        QCOMPARE(bold.label()->palette().color(QPalette::WindowText), Theme::muted());
    }

    void roundedFrameFillsItsShape()
    {
        RoundedFrame frame(8, Theme::surface(), Theme::border());
        frame.resize(60, 40);
        QVERIFY(near(pixelOverBlack(frame, QPoint(30, 20)), Theme::surface()));
        // The middle of the top pixel row, away from both corners, where only the border is drawn.
        QVERIFY(near(pixelOverBlack(frame, QPoint(30, 0)), Theme::border()));
        QVERIFY(near(pixelOverBlack(frame, QPoint(0, 0)), Theme::black())); // outside the rounded corner
        // An unclipped frame sets no mask. The rounded corner is then just left unpainted, and
        // children could still draw over it.
        QVERIFY(frame.mask().isEmpty());
        frame.setClipped(true);
        QVERIFY(!frame.mask().contains(QPoint(0, 0)));
        QVERIFY(frame.mask().contains(QPoint(30, 20)));

        // A clipped frame around thousands of rows keeps its shape (a polygon's
        // region is empty past 100,000 px), its corners cut, its edges whole.
        for (const int height : {1, 3, 17, 150000}) {
            // Heights 1 and 3 are less than the corner radius of 8, 17 is just over two radii, and
            // 150000 is past the point where a polygon's region comes out empty.
            frame.resize(400, height);
            frame.setClipped(true, 0.5);
            const QRegion mask = frame.mask();
            QCOMPARE(mask.boundingRect(), QRect(0, 0, 400, height));
            QVERIFY(mask.contains(QPoint(0, height / 2)));
            QVERIFY(mask.contains(QPoint(399, height / 2)));
            // Two corners of radius 8 need 16 px. Below that the curves run into each other, so
            // the corner pixels are checked only for taller frames, while the bounding box and
            // side edges must hold at any height.
            if (height > 16) {
                QVERIFY(!mask.contains(QPoint(0, 0)));
                QVERIFY(!mask.contains(QPoint(399, height - 1)));
                QVERIFY(mask.contains(QPoint(200, height - 1)));
                // The corner's centre is at (8, 8). The middle of pixel (3, 3) is about 6.4 px
                // from it, within the radius of 8, while pixel (0, 0) is about 10.6 px away and is
                // cut.
                QVERIFY(mask.contains(QPoint(3, 3)));
                QVERIFY(mask.contains(QPoint(396, height - 4)));
            }
        }
    }

    void fieldLabelHint_data()
    {
        QTest::addColumn<std::optional<QString>>("hint");
        QTest::addColumn<bool>("shown");
        // A hint that is absent and a hint that is empty are different cases: the first has no
        // line, the second reserves one. A page can then fill in a message later without the
        // fields below it moving.
        QTest::newRow("no hint") << std::optional<QString>() << false;
        QTest::newRow("empty hint keeps its line") << std::optional<QString>(QString()) << true;
        QTest::newRow("hint") << std::optional<QString>(QStringLiteral("3–32 characters.")) << true;
    }
    void fieldLabelHint()
    {
        QFETCH(std::optional<QString>, hint);
        QFETCH(bool, shown);
        // Built on its own and then put into a page, as pages do.
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* field = new PGFieldLabel(QStringLiteral("Network name"), new QLabel, hint, Theme::bad());
        column->addWidget(field);
        page.show();
        // The caption is stored in capitals and not merely drawn that way, so code that looks for
        // a label by its text has to expect the capitals.
        QCOMPARE(field->captionLabel()->text(), QStringLiteral("NETWORK NAME"));
        QCOMPARE(field->hintLabel()->isVisible(), shown);
        // Being visible does not prove that an empty label takes up space, so its height is
        // checked too.
        if (shown)
            QVERIFY(field->hintLabel()->height() > 0);
        QCOMPARE(field->hintLabel()->palette().color(QPalette::WindowText), Theme::bad());
        QCOMPARE(field->captionLabel()->palette().color(QPalette::WindowText), Theme::faint());
    }

    // --- inputs ---

    void switchAsksAndSpringsBack_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("disabled");
        // The values the callback should receive, in order. An empty list means that it is never
        // called.
        QTest::addColumn<QList<bool>>("asked");
        QTest::newRow("off asks for on") << false << false << QList<bool>{true};
        QTest::newRow("on asks for off") << true << false << QList<bool>{false};
        QTest::newRow("disabled asks nothing") << true << true << QList<bool>{};
    }
    void switchAsksAndSpringsBack()
    {
        QFETCH(bool, on);
        QFETCH(bool, disabled);
        QFETCH(QList<bool>, asked);
        QList<bool> calls;
        QWidget window;
        auto* sw = new PGSwitch(on, disabled, [&calls](bool v) { calls.append(v); }, &window);
        window.show();
        QSignalSpy requested(sw, &PGSwitch::setRequested);
        QTest::mouseClick(sw, Qt::LeftButton);
        // Callback and signal carry the same request. The switch asks for the opposite of what it
        // shows and leaves the decision to the page.
        QCOMPARE(calls, asked);
        QCOMPARE(requested.count(), asked.size());
        QCOMPARE(sw->isOn(), on); // the page kept its value: the switch shows it
        // The page's answer comes in through setOn, which is the way the shown value changes. The
        // third row shows that it works on a disabled switch too.
        sw->setOn(!on);
        QCOMPARE(sw->isOn(), !on);
    }

    // Each look of the one switch: its size, its track's colours, and a click
    // and the accessibility Toggle action asking the same thing the same way.
    void switchLooks_data()
    {
        QTest::addColumn<PGSwitch::Look>("look");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("offTrack");
        QTest::addColumn<QColor>("onTrack");
        // Half-transparent tracks are given as they come out over black: white at 0.16 is a grey
        // of 41, and white at 0.12 a grey of 31.
        QTest::newRow("page") << PGSwitch::Look::Page << QSize(26, 15) << over(Theme::white(), 0.16) << Theme::brand();
        QTest::newRow("database") << PGSwitch::Look::Database << QSize(36, 20) << Theme::borderStrong() << Theme::ok();
        QTest::newRow("panel") << PGSwitch::Look::Panel << QSize(34, 19) << over(Theme::white(), 0.12) << Theme::brand();
    }
    void switchLooks()
    {
        QFETCH(PGSwitch::Look, look);
        QFETCH(QSize, size);
        QFETCH(QColor, offTrack);
        QFETCH(QColor, onTrack);
        QList<bool> calls;
        QWidget window;
        auto* sw = new PGSwitch(look, false, false, [&calls](bool v) { calls.append(v); }, &window);
        window.show();
        QCOMPARE(sw->size(), size);
        QCOMPARE(sw->sizeHint(), size);
        // The track shows beside the knob: on the right when off, on the left when on.
        const QPoint right(size.width() - 4, size.height() / 2), left(4, size.height() / 2);
        QVERIFY(near(pixelOverBlack(*sw, right), offTrack));

        QSignalSpy requested(sw, &PGSwitch::setRequested);
        QTest::mouseClick(sw, Qt::LeftButton);
        sw->toggle(); // what the accessibility Toggle action does
        // Both requests are for true. The switch still shows off after the first one, because the
        // page has not answered, so the second asks for the same thing again.
        QCOMPARE(calls, (QList<bool>{true, true}));
        QCOMPARE(requested.count(), 2);
        QCOMPARE(requested.at(1).at(0).toBool(), true);
        QVERIFY(!sw->isOn());

        sw->setOn(true);
        QVERIFY(near(pixelOverBlack(*sw, left), onTrack));
        sw->toggle();
        // After setOn(true) the opposite is false, so the request follows the value shown and not
        // the number of clicks.
        QCOMPARE(calls.last(), false);
        QVERIFY(sw->isOn());

        sw->setEnabled(false);
        // toggle() is called directly and gets no help from Qt's blocking of mouse events on
        // disabled widgets, so it has to check the enabled state itself.
        sw->toggle();
        QTest::mouseClick(sw, Qt::LeftButton);
        // Three in all: one click and two toggles. This also shows that setOn reported nothing, so
        // a page that sets the value from its own data does not trigger a new request.
        QCOMPARE(calls.size(), 3);
    }

    void checkAsksForTheOpposite_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<QList<bool>>("asked");
        QTest::newRow("unchecked") << false << false << QList<bool>{true};
        QTest::newRow("checked") << true << false << QList<bool>{false};
        QTest::newRow("disabled ignores clicks") << false << true << QList<bool>{};
    }
    void checkAsksForTheOpposite()
    {
        QFETCH(bool, checked);
        QFETCH(bool, disabled);
        QFETCH(QList<bool>, asked);
        QList<bool> calls;
        QWidget window;
        auto* check = new PGCheck(checked, disabled, QStringLiteral("Reusable key"),
                                  [&calls](bool v) { calls.append(v); }, &window);
        check->resize(check->sizeHint());
        window.show();
        // Two pixels in from the right end of the size hint, so the click lands on the label and
        // not on the box. The text is part of the target.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 2, 3)); // on the label
        QCOMPARE(calls, asked);
        // As with the switch, a click only asks. The check keeps its value until the page sets it.
        QCOMPARE(check->isChecked(), checked);
        if (disabled) {
            // Drawn at 40 %: the text colour comes out much darker over black.
            QImage img(check->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
            check->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            // Which pixels the letters cover depends on the font, so the brightest red value in
            // the whole image is taken. The limit is 80 + 3 = 83, against about 201 for the same
            // product without the 0.4.
            int brightest = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    brightest = std::max(brightest, img.pixelColor(x, y).red());
            QVERIFY2(brightest <= int(237 * 0.85 * 0.4) + 3, qPrintable(QString::number(brightest)));
        }
    }

    void segmentedPicksAndReflects()
    {
        const QList<PGSegmented::Option> options{{QStringLiteral("day"), QStringLiteral("Day")},
                                                 {QStringLiteral("week"), QStringLiteral("Week")},
                                                 {QStringLiteral("month"), QStringLiteral("Month")}};
        QWidget window;
        // The starting value "year" matches no option. That is allowed and leaves all segments
        // unselected.
        auto* seg = new PGSegmented(options, QStringLiteral("year"), &window);
        window.show();
        QSignalSpy picked(seg, &PGSegmented::picked);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!seg->isSelected(i)); // no option matches

        QTest::mouseClick(seg->segments().at(1), Qt::LeftButton);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.last().at(0).toString(), QStringLiteral("week"));
        QCOMPARE(seg->value().toString(), QStringLiteral("week"));
        QVERIFY(seg->isSelected(1) && !seg->isSelected(0) && !seg->isSelected(2));
        QVERIFY(seg->segments().at(1)->isChecked());

        // A click on the selected segment is reported again, so a receiver must be able to take
        // the same value twice in a row.
        QTest::mouseClick(seg->segments().at(1), Qt::LeftButton); // already selected: written again
        QCOMPARE(picked.count(), 2);
        QVERIFY(seg->isSelected(1));

        seg->setValue(QStringLiteral("month")); // the page's value: shown, not reported
        // The count is still 2. setValue emits nothing, so a page can write its own value back
        // from a picked handler without starting a loop.
        QCOMPARE(picked.count(), 2);
        QVERIFY(seg->isSelected(2) && !seg->isSelected(1));

        QCOMPARE(seg->segments().at(0)->height(), 22);
        // Segments of 22 px in a control of 26 leave 4 px of height around them.
        QCOMPARE(seg->height(), 26);
    }

    void segmentedEqualValuesSelectTogether()
    {
        // Selection compares values and not positions. With the value 1, the first and third
        // options both match, so option values should differ wherever a single selection is
        // wanted.
        PGSegmented seg({{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}, {1, QStringLiteral("Uno")}}, 1);
        QVERIFY(seg.isSelected(0) && seg.isSelected(2) && !seg.isSelected(1));
    }

    void selectPicksAndReflects()
    {
        const QList<PGSelect::Option> options{{7, QStringLiteral("7 days")},
                                              {30, QStringLiteral("30 days")},
                                              {90, QStringLiteral("90 days")}};
        QWidget window;
        // The second argument is a value and not an index: 30 selects the middle option. The third
        // fixes the width, whatever the length of the texts.
        auto* select = new PGSelect(options, 30, 120, &window);
        window.show();
        QCOMPARE(select->width(), 120);
        QCOMPARE(select->currentText(), QStringLiteral("30 days"));
        QSignalSpy picked(select, &PGSelect::picked);

        select->setFocus();
        // Down on the closed list moves from 30 to the next option, 90, and counts as a pick by
        // the user.
        QTest::keyClick(select, Qt::Key_Down);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.last().at(0).toInt(), 90);
        QCOMPARE(select->value().toInt(), 90);

        select->setValue(7);
        QCOMPARE(select->currentText(), QStringLiteral("7 days"));
        // Still one: setting the value from code changes what is shown but is not reported as a
        // pick.
        QCOMPARE(picked.count(), 1);
        select->setValue(365);
        // A value that no option has clears the selection and does not keep the previous one, so
        // the control never shows a choice the page did not set.
        QCOMPARE(select->currentIndex(), -1);
    }

    // A select of thousands of options: every option is an item holding its
    // value, the list lays out one line per row (uniform rows: only those in
    // view), and the first and the last are picked by the keyboard.
    void selectOfThousands()
    {
        constexpr int kOptions = 5000;
        QList<PGSelect::Option> options;
        for (int i = 0; i < kOptions; ++i)
            options.append({QStringLiteral("acct-%1").arg(i), QStringLiteral("Account %1").arg(i)});
        QWidget window;
        // Starts at the last option, so Home has the longest way to go and a wrong lookup of the
        // starting value would show.
        auto* select = new PGSelect(options, QStringLiteral("acct-%1").arg(kOptions - 1), std::nullopt, &window);
        window.show();
        QCOMPARE(select->count(), kOptions);
        QCOMPARE(select->currentIndex(), kOptions - 1);
        QCOMPARE(select->itemData(kOptions - 1).toString(), QStringLiteral("acct-%1").arg(kOptions - 1));
        QCOMPARE(select->itemText(0), QStringLiteral("Account 0"));
        auto* list = qobject_cast<QListView*>(select->view());
        QVERIFY(list);
        // With uniform item sizes the view measures one row and uses it for all 5000, so opening
        // the list does not depend on measuring each text.
        QVERIFY(list->uniformItemSizes());

        QSignalSpy picked(select, &PGSelect::picked);
        select->setFocus();
        QTest::keyClick(select, Qt::Key_Home);
        // Home jumps over 4998 options and reports a single pick, not one for each option passed.
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.last().at(0).toString(), QStringLiteral("acct-0"));
        QTest::keyClick(select, Qt::Key_End);
        QCOMPARE(picked.last().at(0).toString(), QStringLiteral("acct-%1").arg(kOptions - 1));
    }

    // --- copying ---

    void copyButtonTwoQuickClicks()
    {
        QWidget window;
        auto* copy = new PGCopyButton(QStringLiteral("tskey-123"), std::nullopt, QStringLiteral("Copy"), &window);
        window.show();
        // Known text is put on the clipboard first, so the later check can only pass if the click
        // wrote to it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QCOMPARE(copy->size(), QSize(22, 22));
        QCOMPARE(copy->accessibleName(), QStringLiteral("Copy"));
        QCOMPARE(copy->toolTip(), QStringLiteral("Copy"));
        QVERIFY(!copy->isDone());

        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("tskey-123"));
        QVERIFY(copy->isDone());
        // The second click comes at 1000 ms, while the mark is still showing. In this look each
        // click starts its own timer and an earlier one is not restarted, so the two are due at
        // 1500 and 2500 ms.
        m_timers->advance(1000);
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(m_timers->requested(), (QList<int>{1500, 1500}));
        QCOMPARE(m_timers->pendingCount(), 2);

        // Brings the clock to 1499 ms, one step before the first timer. At 1500 the mark goes,
        // although the second click is only 500 ms old.
        m_timers->advance(499);
        QVERIFY(copy->isDone());
        m_timers->advance(1); // 1.5 s after the first click
        QVERIFY(!copy->isDone());
        QCOMPARE(m_timers->pendingCount(), 1);
        // The second timer runs out at 2500 ms on a button that is already back to normal. It must
        // change nothing and leave no timer behind.
        m_timers->advance(1000);
        QVERIFY(!copy->isDone());
        QCOMPARE(m_timers->pendingCount(), 0);
    }

    void labelledCopyButtonSaysCopied()
    {
        QWidget window;
        auto* copy = new PGCopyButton(QStringLiteral("abc"), QStringLiteral("Copy token"), QStringLiteral("Copy"),
                                      &window);
        window.show();
        QCOMPARE(copy->text(), QStringLiteral("Copy token"));
        QCOMPARE(copy->sizeHint().height(), 26);
        copy->click();
        // With a visible label the confirmation replaces the text, and the original has to come
        // back once doneMs has passed.
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        m_timers->advance(PGCopyButton::doneMs);
        QCOMPARE(copy->text(), QStringLiteral("Copy token"));
    }

    // While its mark shows, a copy button's description says "Copied" (its
    // help text before and after), and assistive technology is told of the
    // change both ways; every look.
    void copyConfirmationIsAnnounced_data()
    {
        // The look travels as a plain int and is cast back in the test, since its enum is not
        // among the meta types declared at the top.
        QTest::addColumn<int>("look");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::newRow("symbol") << int(PGCopyButton::Look::Page) << std::optional<QString>();
        QTest::newRow("labelled") << int(PGCopyButton::Look::Page) << std::optional<QString>(QStringLiteral("Copy token"));
        QTest::newRow("database symbol") << int(PGCopyButton::Look::Database) << std::optional<QString>();
        QTest::newRow("database titled") << int(PGCopyButton::Look::Database)
                                         << std::optional<QString>(QStringLiteral("Copy all"));
    }
    void copyConfirmationIsAnnounced()
    {
        QFETCH(int, look);
        QFETCH(std::optional<QString>, label);
        QWidget window;
        auto* copy = new PGCopyButton(PGCopyButton::Look(look), QStringLiteral("v"), label, QStringLiteral("Copy"), &window);
        window.show();
        // The interface reads the button's state on each call to text(), so one pointer serves
        // before, during and after the mark.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(copy);
        const QString name = iface->text(QAccessible::Name);
        QVERIFY(!name.isEmpty());
        // Kept for the last check: the description has to return to exactly this text and not just
        // stop saying "Copied".
        const QString before = iface->text(QAccessible::Description); // the help text
        QVERIFY(before != QStringLiteral("Copied"));
        copy->click();
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Copied"));
        m_timers->advance(PGCopyButton::doneMs);
        QVERIFY(!copy->isDone());
        QCOMPARE(iface->text(QAccessible::Description), before);
    }

    void copyButtonGoneBeforeItsTimer()
    {
        // Made on the heap without a parent, so the test can delete it between the click and the
        // end of its timer.
        auto* copy = new PGCopyButton(QStringLiteral("x"));
        copy->click();
        delete copy;
        // Runs the clock past the moment the mark would have been cleared. A callback holding the
        // bare pointer would use freed memory here.
        m_timers->advance(PGCopyButton::doneMs); // nothing runs against the deleted button
        QCOMPARE(m_timers->pendingCount(), 0);
    }

    void databaseCopyButtonKeepsItsTitleAndFirstTimer()
    {
        QWidget window;
        auto* copy = new PGCopyButton(PGCopyButton::Look::Database, QStringLiteral("v"), QStringLiteral("Copy all"),
                                      QStringLiteral("Copy"), &window);
        auto* symbol = new PGCopyButton(PGCopyButton::Look::Database, QStringLiteral("w"), std::nullopt,
                                        QStringLiteral("Copy"), &window);
        window.show();
        QCOMPARE(copy->sizeHint().height(), 20);
        QCOMPARE(symbol->sizeHint(), QSize(20, 20));
        QCOMPARE(symbol->accessibleName(), QStringLiteral("Copy"));
        copy->click();
        // Unlike the labelled page look, this one never changes its title, so its width stays the
        // same while the mark shows.
        QCOMPARE(copy->text(), QStringLiteral("Copy all")); // the title stays; the symbol marks the copy
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("v"));
        m_timers->advance(1000);
        copy->click(); // within the mark: no second timer
        // One request for two clicks. The database look ignores the timer for a click made while
        // the mark is showing, where the page look would have asked for a second one.
        QCOMPARE(m_timers->requested(), (QList<int>{1500}));
        // 1500 ms after the first click. The second click, at 1000 ms, has not extended the mark.
        m_timers->advance(500);
        QVERIFY(!copy->isDone());
    }

    void codeCopiesTextNotShown_data()
    {
        QTest::addColumn<std::optional<QString>>("shown");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("displayed");
        const QString masked = QStringLiteral("tailscale up --auth-key=••••••••");
        QTest::newRow("plain") << std::optional<QString>() << true << QStringLiteral("tailscale up --auth-key=SECRET");
        // The display text is given separately from the real one. With none given, the real text
        // is shown.
        QTest::newRow("masked") << std::optional<QString>(masked) << true << masked;
        QTest::newRow("no copy button") << std::optional<QString>() << false
                                        << QStringLiteral("tailscale up --auth-key=SECRET");
    }
    void codeCopiesTextNotShown()
    {
        QFETCH(std::optional<QString>, shown);
        QFETCH(bool, copy);
        QFETCH(QString, displayed);
        const QString text = QStringLiteral("tailscale up --auth-key=SECRET");
        PGCode code(text, shown, copy);
        code.show();
        QCOMPARE(code.textView()->toPlainText(), displayed);
        // Read-only but selectable: the user can mark and copy part of the text by hand, even when
        // there is no copy button.
        QVERIFY(code.textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(code.textView()->isReadOnly());
        QCOMPARE(code.copyButton() != nullptr, copy);
        if (copy) {
            QCOMPARE(code.copyButton()->toolTip(), QStringLiteral("Copy"));
            code.copyButton()->click();
            // Compared with the real text and not with what is displayed, so in the masked row the
            // button must copy something the view does not show.
            QCOMPARE(QGuiApplication::clipboard()->text(), text);
        }
    }

    void codeWrapsLongTokens()
    {
        // 300 letters without a space offer no place for word wrapping. In 200 px they can fill
        // more than three lines only if the view also breaks inside a word; otherwise the end
        // would be out of sight.
        PGCode code(QString(300, QLatin1Char('k')), std::nullopt, false);
        code.resize(200, 40);
        code.show();
        QCoreApplication::processEvents();
        QVERIFY(code.textView()->height() > 3 * code.textView()->fontMetrics().height());
    }

    // --- chips, dots, header cells ---

    void chipColours_data()
    {
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("fill");
        // The muted tone is a special case: faded normal text on a thin white fill. The ok tone
        // shows the other scheme, with the tone itself as text and 12 % of it as fill.
        QTest::newRow("muted: light on faint white") << Theme::muted() << Theme::alpha(Theme::text(), 0.8)
                                                     << Theme::alpha(QColor(255, 255, 255), 0.06);
        QTest::newRow("ok: green on green") << Theme::ok() << Theme::ok() << Theme::alpha(Theme::ok(), 0.12);
    }
    void chipColours()
    {
        QFETCH(QColor, tone);
        QFETCH(QColor, text);
        QFETCH(QColor, fill);
        PGChip chip(QStringLiteral("admin"), tone);
        QCOMPARE(chip.textColor(), text);
        QCOMPARE(chip.fillColor(), fill);
        const QFontMetrics fm(chip.font());
        // The padding is 5 px left and right and 2 px above and below, added to the chip's own
        // font metrics.
        QCOMPARE(chip.sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("admin")) + 10, fm.height() + 4));
    }

    void dot()
    {
        // The first colour is for off and the second for on. Both are fixed when the dot is built,
        // and setOn only chooses between them.
        PGDot d(false, Theme::faint(), Theme::ok());
        QCOMPARE(d.size(), QSize(6, 6));
        QCOMPARE(d.color(), Theme::faint());
        d.setOn(true);
        QCOMPARE(d.color(), Theme::ok());
    }

    void headerCell_data()
    {
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<bool>("trailing");
        // No width means the cell takes whatever space is left. A given width sets minimum and
        // maximum to the same number, so the column cannot move.
        QTest::newRow("stretching, leading") << std::optional<int>() << false;
        QTest::newRow("fixed, trailing") << std::optional<int>(80) << true;
    }
    void headerCell()
    {
        QFETCH(std::optional<int>, width);
        QFETCH(bool, trailing);
        PGTH th(QStringLiteral("Last seen"), width, trailing);
        QCOMPARE(th.text(), QStringLiteral("LAST SEEN"));
        QVERIFY(th.alignment() & (trailing ? Qt::AlignRight : Qt::AlignLeft));
        if (width) {
            QCOMPARE(th.minimumWidth(), *width);
            QCOMPARE(th.maximumWidth(), *width);
        } else {
            QCOMPARE(th.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        }
    }

    // --- sheets ---

    void sheetEscapeTakesTheCancelPath_data()
    {
        QTest::addColumn<bool>("cancelEnabled");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel button") << true << 1 << true;
        QTest::newRow("cancel disabled while busy") << false << 0 << false;
    }
    void sheetEscapeTakesTheCancelPath()
    {
        QFETCH(bool, cancelEnabled);
        QFETCH(int, cancels);
        QFETCH(bool, closed);
        QWidget page;
        page.show();
        // Dismissing the sheet also gets it deleted, so the test holds it in a QPointer and can
        // check for null afterwards.
        QPointer<PGSheet> sheet = new PGSheet(QStringLiteral("Add record"), QStringLiteral("example.com"), 440, &page);
        int cancelled = 0;
        // The handler captures local variables by reference. That works because the sheet is gone
        // before the function returns, by dismissal or by the delete at the end.
        auto* cancel = new PGButton(QStringLiteral("Cancel"), Kind::Ghost, [&] {
            ++cancelled;
            sheet->dismiss();
        });
        cancel->setEnabled(cancelEnabled);
        sheet->addFooter(cancel);
        sheet->addFooter(new PGButton(QStringLiteral("Save"), Kind::Lime));
        // Names the button that Escape stands for. Being in the footer is not enough, as "Save" is
        // there too.
        sheet->setCancelButton(cancel);
        sheet->present();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);

        // Escape acts as a click on the cancel button. When the button is disabled nothing happens
        // at all, so a sheet that is busy cannot be closed behind the back of its work.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(cancelled, cancels);
        QCOMPARE(!sheet->isVisible(), closed);
        // dismiss() hides the sheet at once and leaves the deletion to a later turn, because it is
        // called from inside the click handler of one of the sheet's own buttons.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(sheet.isNull(), closed);
        // In the disabled row the sheet is still alive and is removed here. In the other row the
        // pointer is null, and deleting null does nothing.
        delete sheet.data();
    }

    void sheetWithoutCancelButton()
    {
        QWidget page;
        page.show();
        QPointer<PGSheet> sheet = new PGSheet(QStringLiteral("Zone created"), std::nullopt, 420, &page);
        // With no cancel button set, the sheet reports the wish to close through this signal and
        // then goes away by itself.
        QSignalSpy cancelRequested(sheet.data(), &PGSheet::cancelRequested);
        sheet->present();
        QVERIFY(!sheet->subtitleLabel()->isVisible());
        sheet->close(); // the window's close button takes the same path
        QCOMPARE(cancelRequested.count(), 1);
        QVERIFY(!sheet->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
    }

    // A sheet keeps what it shows inside its width: the caption that quotes
    // a long name wraps and says all of it, the message wraps beside it, and
    // nothing reaches past the sheet's edge (a 63-character name is a valid
    // device name, with dashes or without).
    void typeToConfirmSheetKeepsALongNameInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("63 letters") << QString(63, QLatin1Char('d'));
        // Twelve times five characters plus three makes 63. The dashes offer places to break the
        // line, while the row above has none, so the two rows need different kinds of wrapping.
        QTest::newRow("63 with dashes") << QStringLiteral("ab12-").repeated(12) + QStringLiteral("xyz");
    }
    void typeToConfirmSheetKeepsALongNameInside()
    {
        QFETCH(QString, name);
        QCOMPARE(name.size(), 63);
        const QString text = QStringLiteral("The device leaves the network and has to be signed in again, with a new key, "
                                            "to come back. This can't be undone.");
        QWidget page;
        page.resize(760, 540);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* sheet = new PGTypeToConfirmSheet(QStringLiteral("Remove ") + name + QLatin1Char('?'), text, name,
                                               QStringLiteral("Remove device"), {}, {}, &page);
        sheet->present();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCoreApplication::processEvents();
        QCOMPARE(sheet->width(), PGTypeToConfirmSheet::Width);
        Label* message = sheet->messageLabel();
        QCOMPARE(message->text(), text);
        // At least two lines high, which shows that the message wrapped and was not cut off. It
        // retries because the height follows the width only after the layout has run.
        QTRY_VERIFY(message->height() >= 2 * message->fontMetrics().lineSpacing());
        Label* caption = sheet->fieldLabel()->captionLabel();
        // The whole name is compared, in capitals like any caption, so shortening it with an
        // ellipsis would fail here.
        QCOMPARE(caption->text(), (QStringLiteral("Type ") + name + QStringLiteral(" to confirm")).toUpper());
        QTRY_VERIFY(caption->height() >= 2 * caption->fontMetrics().lineSpacing());
        // The result is a list of text entries, joined into the failure message, so a failing run
        // says what reaches past the edge.
        const QStringList outside = outsideOf(sheet);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        // The field fills the visible width less 36 px, 18 on each side if the padding is even.
        // Measuring against the viewport leaves out a scroll bar that takes up room.
        QCOMPARE(sheet->field()->width(), sheet->scrollArea()->viewport()->width() - 36);
        QVERIFY(insideWindow(sheet->confirmButton(), &page));
        delete sheet;
    }

    // A banner's message wraps over as many lines as it needs, a word longer
    // than the line included, and keeps every character.
    void bannerWrapsAWordLongerThanTheLine()
    {
        QWidget host;
        host.setFixedWidth(300);
        auto* col = new QVBoxLayout(&host);
        // 200 letters cannot fit in 300 px, so the labels have to break inside the word. It is
        // used in the message and as the title, since both must wrap.
        const QString word(200, QLatin1Char('w'));
        auto* banner = new PGBanner(QStringLiteral("Stops working: ") + word + QStringLiteral(" (old name)."), Theme::warn(),
                                    QStringLiteral("exclamationmark.triangle.fill"), word, {}, &host);
        col->addWidget(banner);
        host.setFixedHeight(host.heightForWidth(300)); // a window is not sized by its height for width
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(banner->textLabel()->text(), QStringLiteral("Stops working: ") + word + QStringLiteral(" (old name)."));
        // The minimum line counts are low enough to hold for different fonts, yet a label that
        // wraps only at spaces would stay below them.
        QTRY_VERIFY(banner->textLabel()->height() >= 4 * banner->textLabel()->fontMetrics().lineSpacing());
        QTRY_VERIFY(banner->titleLabel()->height() >= 3 * banner->titleLabel()->fontMetrics().lineSpacing());
        const QStringList outside = outsideOf(&host);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
        // Drawn whole: the label is as high as its lines.
        QVERIFY(banner->textLabel()->heightForWidth(banner->textLabel()->width()) <= banner->textLabel()->height());
    }

    // A sheet over a window shorter than its content: the middle scrolls and
    // the footer's buttons stay in the window, also after the window shrinks.
    void sheetButtonsStayInTheWindow()
    {
        QWidget page;
        page.resize(700, 420);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* sheet = new PGSheet(QStringLiteral("Import records"), std::nullopt, 480, &page);
        auto* block = new QWidget;
        // Far taller than the window of 420, so the sheet cannot fit without scrolling, whatever
        // the platform's fonts and margins are.
        block->setFixedHeight(2000);
        sheet->addContent(block);
        auto* save = new PGButton(QStringLiteral("Save"), Kind::Solid);
        sheet->addFooter(save);
        sheet->present();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QTRY_VERIFY(insideWindow(save, &page));
        QVERIFY(sheet->height() <= page.height());
        // A maximum above 0 means there is something to scroll, so the content kept its height and
        // was not squeezed into the sheet.
        QVERIFY(sheet->scrollArea()->verticalScrollBar()->maximum() > 0);
        // The sheet is already open at this point, so it has to notice that its window shrinks and
        // give up height from the middle, not from the footer.
        page.resize(700, 320);
        QTRY_VERIFY(sheet->height() <= page.height());
        QTRY_VERIFY(insideWindow(save, &page));
        delete sheet;
    }

    // A sheet over a window narrower than the sheet is as wide as the window
    // and lies within it, its buttons inside (also a sheet that widens when
    // shown, and when the window narrows); a window wide enough keeps the
    // sheet's own width.
    void sheetNeverWiderThanTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("sheetWidth");
        QTest::addColumn<int>("widenedTo"); // setSheetWidth once shown; 0: none
        QTest::addColumn<int>("narrowedTo"); // the window's width after; 0: unchanged
        QTest::newRow("window wide enough") << 700 << 480 << 0 << 0;
        QTest::newRow("window narrower") << 440 << 500 << 0 << 0;
        QTest::newRow("far narrower") << 600 << 900 << 0 << 0;
        QTest::newRow("widened past the window") << 600 << 500 << 640 << 0;
        QTest::newRow("window narrowed") << 700 << 480 << 0 << 400;
    }
    void sheetNeverWiderThanTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, sheetWidth);
        QFETCH(int, widenedTo);
        QFETCH(int, narrowedTo);
        QWidget page;
        page.resize(windowWidth, 420);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* sheet = new PGSheet(QStringLiteral("Version 12"), std::nullopt, sheetWidth, &page);
        auto* text = Label::wrapped(QString(400, QLatin1Char('w')), PGFont::system(12), Theme::text(), nullptr);
        // Without this, the unbroken run of 400 letters would set a minimum width larger than any
        // window in the table and force the sheet wider.
        text->setWrapAnywhere(true);
        sheet->addContent(text);
        auto* cancel = new PGButton(QStringLiteral("Cancel"), Kind::Ghost);
        auto* close = new PGButton(QStringLiteral("Close"), Kind::Solid);
        sheet->addFooter(cancel);
        sheet->addFooter(close);
        sheet->present();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Done after the sheet is shown, because the limit must also apply to a width set later
        // and not only to the one passed at construction.
        if (widenedTo)
            sheet->setSheetWidth(widenedTo);
        if (narrowedTo)
            page.resize(narrowedTo, 420);
        const int room = narrowedTo ? narrowedTo : windowWidth;
        // The smaller of the window's width and the width asked for last. Widened to 640 in a
        // window of 600 gives 600, and 480 in a window narrowed to 400 gives 400.
        const int expected = std::min(room, widenedTo ? widenedTo : sheetWidth);
        QTRY_COMPARE(sheet->width(), expected);
        QCOMPARE(sheet->scrollArea()->width(), expected);
        // Content exactly as wide as the viewport means there is nothing to scroll sideways.
        QCOMPARE(sheet->scrollArea()->widget()->width(), sheet->scrollArea()->viewport()->width());
        QTRY_VERIFY(insideWindow(close, &page));
        QVERIFY(insideWindow(cancel, &page));
        QVERIFY(insideWindow(sheet, &page));
        delete sheet;
    }

    // The middle's bounds: 80 to 600 high as its content asks, and within
    // the room the window leaves it.
    void sheetScrollBounds_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("height");
        // The content's height is first kept between 80 and 600 and then cut to the room, where -1
        // stands for no limit. Content of 10 becomes 80, and a room of 50 brings that down to 50,
        // so the room wins even over the minimum.
        QTest::newRow("short, no bound") << 10 << -1 << 80;
        QTest::newRow("tall, no bound") << 2000 << -1 << 600;
        QTest::newRow("tall, room of 300") << 2000 << 300 << 300;
        QTest::newRow("medium, room enough") << 200 << 500 << 200;
        QTest::newRow("short, room under 80") << 10 << 50 << 50;
    }
    void sheetScrollBounds()
    {
        QFETCH(int, contentHeight);
        QFETCH(int, room);
        QFETCH(int, height);
        SheetScroll area(480, 80, 600, nullptr);
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        // Layouts have margins by default. Without them the content is exactly as high as the
        // block, and the numbers in the table can be used as they are.
        col->setContentsMargins(0, 0, 0, 0);
        auto* block = new QWidget;
        block->setFixedHeight(contentHeight);
        col->addWidget(block);
        area.setContent(content);
        area.setRoom(room);
        QCOMPARE(area.sizeHint(), QSize(480, height));
    }

    void sheetContentHeight_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("areaHeight");
        QTest::newRow("short content keeps 80") << 10 << 80;
        // The sheet adds 36 px of its own around the content: 200 becomes 236. Content of 10
        // becomes 46, still under the minimum of 80.
        QTest::newRow("medium content fits") << 200 << 200 + 36;
        QTest::newRow("tall content scrolls at 600") << 2000 << 600;
    }
    void sheetContentHeight()
    {
        QFETCH(int, contentHeight);
        QFETCH(int, areaHeight);
        QWidget page;
        page.show();
        auto* sheet = new PGSheet(QStringLiteral("Import records"), std::nullopt, 480, &page);
        auto* block = new QWidget;
        block->setFixedHeight(contentHeight);
        sheet->addContent(block);
        sheet->present();
        sheet->layout()->activate();
        QCOMPARE(sheet->width(), 480);
        // Never taller than the window leaves it beside the header and footer.
        const int room = SheetFit::windowHeight(sheet) - (sheet->height() - sheet->scrollArea()->height());
        // The sheet's height less the scroll area's is what header and footer take, and the rest
        // of the window is the room. The expected height is capped by it, because the window's
        // size was not set and may be less than the tall case needs.
        QCOMPARE(sheet->scrollArea()->height(), std::min(areaHeight, room));
        // Header, scrolling middle and footer all sit on the surface colour.
        const QImage img = sheet->grab().toImage();
        // One sample near the left edge from each of the three parts. A part with a background of
        // its own, such as a scroll area's default one, would show up as a different colour.
        for (int y : {5, sheet->scrollArea()->geometry().top() + 5, img.height() - 5})
            QCOMPARE(img.pixelColor(5, y).rgb(), Theme::surface().rgb());
        delete sheet;
    }
};

// Creates the application object and runs the tests. The class with Q_OBJECT is defined in a
// source file, so its generated meta code has to be included below it, or the program does not
// link.
QTEST_MAIN(TestPageKit)
#include "tst_pagekit.moc"
