/*
 * Labels buttons with a bare name through a member, a base-class pointer, a cast, constructors and
 * a QAbstractButton subclass.
 */
#include "pane/RefusedButtons.h"
class Chip : public QAbstractButton {
public:
    Chip(const QString& name, QWidget* parent) : QAbstractButton(parent) { setText(name); }
};
void Pane::update(const QString& name)
{
    m_tool->setText(name);
    QAbstractButton* any = m_tool;
    any->setText(name);
    qobject_cast<QToolButton*>(parentWidget())->setText(name);
    auto* push = new QPushButton(name, this);
    auto* check = new QCheckBox(name);
    (void)push;
    (void)check;
}
