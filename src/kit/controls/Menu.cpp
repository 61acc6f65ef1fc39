#include "kit/controls/Menu.h"

#include "kit/ShownText.h"

#include <QAction>
#include <QActionEvent>

Menu::Menu(QWidget* parent) : QMenu(parent) {}

Menu::Menu(const QString& title, QWidget* parent) : QMenu(ShownText::held(title), parent) {}

void Menu::actionEvent(QActionEvent* event)
{
    // Cutting the text changes the item again, and the slice is within the
    // bound: the second change leaves it as it is.
    QAction* a = event->action();
    if (a && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)
        && a->text().size() > ShownText::HeldMost)
        a->setText(ShownText::held(a->text()));
    QMenu::actionEvent(event);
}
