#include "kit/ClickToggle.h"

#include "kit/controls/SideRow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// A button as assistive technology sees it: when checkable, a check box (or
// a radio button when it is one of an exclusive group) whose checked state
// is the button's; named by its accessible name, its text or its tooltip.
// Its action (Toggle or Press) clicks it.
class CheckableButton : public QAccessibleWidget {
public:
    explicit CheckableButton(QAbstractButton* b) : QAccessibleWidget(b, QAccessible::CheckBox)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

    QAccessible::Role role() const override
    {
        const QAbstractButton* b = button();
        if (!b->isCheckable()) // no longer checkable: a plain button
            return QAccessible::Button;
        if (b->autoExclusive())
            return QAccessible::RadioButton;
        // A checkable push or tool button stays a button (a toggle button to
        // assistive technology); anything else that ticks is a check box.
        if (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b))
            return QAccessible::Button;
        return QAccessible::CheckBox;
    }

    QString text(QAccessible::Text t) const override
    {
        QString s;
        if (t == QAccessible::Name) {
            s = widget()->accessibleName();
            if (s.isEmpty()) {
                s = button()->text();
                s.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                s.replace(QLatin1String("&&"), QLatin1String("&"));
            }
            if (s.isEmpty())
                s = widget()->toolTip();
            return s;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        if (const auto* cb = qobject_cast<const QCheckBox*>(b); cb && cb->checkState() == Qt::PartiallyChecked)
            s.checkStateMixed = true;
        s.pressed = b->isDown();
        if (const auto* pb = qobject_cast<const QPushButton*>(b))
            s.defaultButton = pb->isDefault();
        // A sidebar row is one of a set, and the chosen one is the pane shown.
        if (const auto* row = qobject_cast<const SideRow*>(b); row && !row->isExternal()) {
            s.selectable = true;
            s.selected = row->isSelected();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled())
            return;
        if (name == toggleAction() || name == pressAction())
            button()->click(); // the mouse's path: nextCheckState(), then clicked()
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Every button, checkable or not: an interface is made once, often before
// the button is made checkable (its text, set first, already tells assistive
// technology), so it must follow the button's checkable state as it changes.
// Qt's own interface stays for the buttons that open a menu of their own.
QAccessibleInterface* toggleButtonFactory(const QString&, QObject* o)
{
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b)
        return nullptr;
    if (const auto* pb = qobject_cast<const QPushButton*>(b); pb && pb->menu())
        return nullptr;
    if (const auto* tb = qobject_cast<const QToolButton*>(b);
        tb && (tb->menu() || tb->popupMode() == QToolButton::MenuButtonPopup))
        return nullptr;
    return new CheckableButton(b);
}

} // namespace

void ClickToggle::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(toggleButtonFactory);
}
