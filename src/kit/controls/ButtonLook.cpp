/*
 * Turns a Look into one style sheet and sets it on the button, replacing the sheet it had. The
 * selector follows the button's class: whatever is not a QToolButton gets QPushButton rules.
 * Padding, colours and radius are added only when set, while background and border are written
 * every time.
 */
#include "kit/controls/ButtonLook.h"

#include "kit/Theme.h"

#include <QAbstractButton>
#include <QToolButton>

namespace {
// Gives the shortest CSS form: 4 on every side is "4px", 4 above and below with 8 at the sides is
// "4px 8px". Otherwise the four values follow CSS order (top, right, bottom, left), not that of
// QMargins.
QString padding(const QMargins& m)
{
    if (m.top() == m.bottom() && m.left() == m.right())
        return m.top() == m.left() ? QStringLiteral("%1px").arg(m.top())
                                   : QStringLiteral("%1px %2px").arg(m.top()).arg(m.left());
    return QStringLiteral("%1px %2px %3px %4px").arg(m.top()).arg(m.right()).arg(m.bottom()).arg(m.left());
}
} // namespace

void ButtonLook::apply(QAbstractButton* button, const Look& look)
{
    const bool tool = qobject_cast<QToolButton*>(button) != nullptr;
    const QString type = tool ? QStringLiteral("QToolButton") : QStringLiteral("QPushButton");
    QString sheet = type + QStringLiteral(" {");
    if (look.textAtStart && !tool)
        sheet += QStringLiteral(" text-align: left;");
    if (!look.padding.isNull())
        sheet += QStringLiteral(" padding: %1;").arg(padding(look.padding));
    if (look.text.isValid())
        sheet += QStringLiteral(" color: %1;").arg(Theme::cssColor(look.text));
    if (look.radius > 0)
        sheet += QStringLiteral(" border-radius: %1px;").arg(look.radius);
    // Spelled out even when there is no fill or edge, since leaving them out would let the style's
    // own button panel show.
    sheet += QStringLiteral(" background: %1;").arg(look.fill.isValid() ? Theme::cssColor(look.fill) : QStringLiteral("transparent"));
    sheet += look.stroke.isValid() && look.stroke.alpha() > 0 ? QStringLiteral(" border: 1px solid %1;").arg(Theme::cssColor(look.stroke))
                                                              : QStringLiteral(" border: none;");
    sheet += QStringLiteral(" }");
    if (look.disabledText.isValid())
        sheet += QStringLiteral(" %1:disabled { color: %2; }").arg(type, Theme::cssColor(look.disabledText));
    if (!look.menuArrow && tool)
        sheet += QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0; }");
    button->setStyleSheet(sheet);
}
