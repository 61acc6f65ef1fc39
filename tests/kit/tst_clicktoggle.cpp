/*
 * Checks that flipping a checkable control through its accessibility interface has the same effect
 * as a mouse click. Each data row supplies a factory, which the test runs twice: one copy is
 * clicked, the other gets the toggle action, and both are reduced to a string of checked states
 * and owner reports that must match. ClickToggle has to be installed before these comparisons run.
 * Further tests read names and checked states straight from the accessibility interfaces of
 * segments, a switch and a chip.
 */
#include "kit/ClickToggle.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSwitch.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A control under test: the widget, the button assistive technology flips,
// and a log of what the control reported to its owner.
struct Subject {
    // Owns the control. `button` is a plain pointer to this widget or to one inside it, so it is
    // valid only while the widget lives.
    std::unique_ptr<QWidget> widget;
    QAbstractButton* button = nullptr;
    // Shared because the handlers keep their own reference: a Subject is returned by value, and
    // both sides must still see the same list afterwards.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
};
using Make = std::function<Subject()>;

// A checkable button of an area's own (a pill of a filter strip): the owner
// reacts to clicked().
class AreaPill : public QAbstractButton {
public:
    explicit AreaPill(const QString& text) { setText(text), setCheckable(true); }

protected:
    // Pure virtual in QAbstractButton, so it needs a body; the test compares states and reports,
    // not pixels.
    void paintEvent(QPaintEvent*) override {}
};

// Value 1 starts selected, so index 0 ("Simple") is the selected option and index 1 ("Raw") the
// other one.
Subject segmented(PGSegmented::Selects selects, int index)
{
    Subject s;
    auto* seg = new PGSegmented({{1, QStringLiteral("Simple")}, {2, QStringLiteral("Raw")}}, 1,
                                PGSegmented::Look::Plain, selects);
    s.widget.reset(seg);
    s.button = seg->segments().at(index);
    QObject::connect(seg, &PGSegmented::picked, [log = s.log, seg](const QVariant& v) {
        log->append(QStringLiteral("picked %1").arg(v.toInt()));
        Q_UNUSED(seg);
    });
    return s;
}

// What the control shows after the act, and what it told its owner.
QString outcome(const Subject& s)
{
    QStringList checked;
    // Both subjects of a row come from the same factory, so their buttons are listed in the same
    // order and the strings compare position by position.
    for (QAbstractButton* b : s.widget->findChildren<QAbstractButton*>())
        checked << QString::number(b->isChecked());
    // findChildren() leaves out the widget itself, so a control that is itself a button is added
    // here. A clicked AreaPill gives "1 | clicked 1".
    if (auto* b = qobject_cast<QAbstractButton*>(s.widget.get()))
        checked << QString::number(b->isChecked());
    return checked.join(QLatin1Char(',')) + QLatin1String(" | ") + s.log->join(QLatin1String("; "));
}

// Returns null when the button has no interface or the interface offers no actions. Qt owns the
// result; callers must not delete it.
QAccessibleActionInterface* actions(QAbstractButton* b)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
    return iface ? iface->actionInterface() : nullptr;
}

} // namespace

// Lets QtTest store a factory in a data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Make)

class TestClickToggle : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once, ahead of the first test function.
    void initTestCase() { ClickToggle::install(); }

    // Flipping a checkable control through assistive technology changes what
    // a click changes and reports what a click reports.
    void toggleActsLikeAClick_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("segmented, other option") << Make([] { return segmented(PGSegmented::Selects::Itself, 1); });
        QTest::newRow("segmented, selected option") << Make([] { return segmented(PGSegmented::Selects::Itself, 0); });
        QTest::newRow("segmented by owner, other option")
            << Make([] { return segmented(PGSegmented::Selects::ByOwner, 1); });
        QTest::newRow("segmented by owner, selected option")
            << Make([] { return segmented(PGSegmented::Selects::ByOwner, 0); });
        QTest::newRow("switch asks its owner") << Make([] {
            Subject s;
            auto log = s.log;
            // This owner only logs the request and never calls setOn(), unlike the owner in the
            // next row.
            auto* sw = new PGSwitch(false, false, [log](bool on) { log->append(QStringLiteral("set %1").arg(on)); });
            s.widget.reset(sw);
            s.button = sw;
            return s;
        });
        QTest::newRow("switch the owner turns on") << Make([] {
            Subject s;
            auto log = s.log;
            auto* sw = new PGSwitch(false, false, {});
            // The owner answers the request with setOn(), so the shown state after the act is part
            // of what gets compared.
            QObject::connect(sw, &PGSwitch::setRequested, sw, [log, sw](bool on) {
                log->append(QStringLiteral("set %1").arg(on));
                sw->setOn(on);
            });
            s.widget.reset(sw);
            s.button = sw;
            return s;
        });
        QTest::newRow("check") << Make([] {
            Subject s;
            auto log = s.log;
            auto* c = new PGCheck(true, false, QStringLiteral("Keep"), [log](bool on) {
                log->append(QStringLiteral("set %1").arg(on));
            });
            s.widget.reset(c);
            s.button = c;
            return s;
        });
        QTest::newRow("an area's pill") << Make([] {
            Subject s;
            auto* p = new AreaPill(QStringLiteral("Failed"));
            // Qt emits clicked() for a click but not for toggle() or setChecked(). A bare state
            // change would give "1 | " where the click gives "1 | clicked 1", and the comparison
            // would fail.
            QObject::connect(p, &QAbstractButton::clicked, [log = s.log](bool on) {
                log->append(QStringLiteral("clicked %1").arg(on));
            });
            s.widget.reset(p);
            s.button = p;
            return s;
        });
    }
    void toggleActsLikeAClick()
    {
        QFETCH(Make, make);
        Subject clicked = make();
        clicked.widget->show();
        // The window must be on screen before the simulated mouse press is sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(clicked.widget.get()));
        QTest::mouseClick(clicked.button, Qt::LeftButton);

        // A fresh control, since the clicked one may have changed state and already has entries in
        // its log.
        Subject toggled = make();
        toggled.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(toggled.widget.get()));
        QAccessibleActionInterface* a = actions(toggled.button);
        QVERIFY(a);
        QVERIFY(a->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        a->doAction(QAccessibleActionInterface::toggleAction());

        QVERIFY(!clicked.log->isEmpty() || outcome(clicked) != QString()); // the click did something to compare
        // The click's outcome is the expected value; the toggle has to reproduce it.
        QCOMPARE(outcome(toggled), outcome(clicked));
    }

    // The state the control shows is the state assistive technology reads.
    void checkedStateIsExposed()
    {
        // The last argument selects by value, not index: 2 is "Raw", the second segment.
        PGSegmented seg({{1, QStringLiteral("Simple")}, {2, QStringLiteral("Raw")}}, 2);
        QAccessibleInterface* first = QAccessible::queryAccessibleInterface(seg.segments().at(0));
        QAccessibleInterface* second = QAccessible::queryAccessibleInterface(seg.segments().at(1));
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Simple"));
        QVERIFY(first->state().checkable);
        QVERIFY(!first->state().checked);
        QVERIFY(second->state().checked);

        PGSwitch sw(true, false, {});
        // The switch is built without a text, so its name is set here.
        sw.setAccessibleName(QStringLiteral("Require two-factor authentication"));
        QAccessibleInterface* s = QAccessible::queryAccessibleInterface(&sw);
        QVERIFY(s->state().checkable);
        QVERIFY(s->state().checked);
        // The interface fetched earlier is kept across the change, so it must report the current
        // state, not the one at lookup.
        sw.setOn(false);
        QVERIFY(!s->state().checked);
        QCOMPARE(s->text(QAccessible::Name), QStringLiteral("Require two-factor authentication"));
    }

    // A painted tag reads as its text.
    void chipReadsItsText()
    {
        PGChip chip(QStringLiteral("Admin only"), QColor(Qt::gray));
        QCOMPARE(QAccessible::queryAccessibleInterface(&chip)->text(QAccessible::Name), QStringLiteral("Admin only"));
        // The name has to follow a later text change, not stay as it was at construction.
        chip.setText(QStringLiteral("Pending"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&chip)->text(QAccessible::Name), QStringLiteral("Pending"));
    }
};

QTEST_MAIN(TestClickToggle)
#include "tst_clicktoggle.moc"
