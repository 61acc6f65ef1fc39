#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#include <algorithm>

// Assistive technology's view of a widget, for tests: the item named `name`
// in the accessibility subtree of `widget` (depth first; null when none).
inline QAccessibleInterface* accessibleNamed(QAccessibleInterface* iface, const QString& name, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40)
        return nullptr;
    if (iface->text(QAccessible::Name) == name)
        return iface;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* found = accessibleNamed(iface->child(i), name, depth + 1))
            return found;
    return nullptr;
}

inline QAccessibleInterface* accessibleNamed(QWidget* widget, const QString& name)
{
    return accessibleNamed(QAccessible::queryAccessibleInterface(widget), name);
}

// Every text assistive technology is told in the subtree of `iface`: names,
// descriptions, values and the text of text interfaces.
inline QStringList spokenTexts(QAccessibleInterface* iface, int depth = 0)
{
    QStringList out;
    if (!iface || !iface->isValid() || depth > 40)
        return out;
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        out << iface->text(t);
    if (QAccessibleTextInterface* text = iface->textInterface())
        out << text->text(0, text->characterCount());
    for (int i = 0; i < iface->childCount(); ++i)
        out << spokenTexts(iface->child(i), depth + 1);
    return out;
}

// The longest of spokenTexts() in the subtree of `widget`.
inline qsizetype longestSpoken(QWidget* widget)
{
    qsizetype most = 0;
    for (const QString& t : spokenTexts(QAccessible::queryAccessibleInterface(widget)))
        most = std::max(most, t.size());
    return most;
}

// The action names `iface` offers (none without an action interface).
inline QStringList accessibleActions(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* a = iface ? iface->actionInterface() : nullptr;
    return a ? a->actionNames() : QStringList();
}

// Runs `iface`'s Press action as assistive technology does; false when it
// offers none.
inline bool accessiblePress(QAccessibleInterface* iface)
{
    if (!accessibleActions(iface).contains(QAccessibleActionInterface::pressAction()))
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}
