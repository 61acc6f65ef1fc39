/*
 * Puts fixed strings, numbers and text from ShownText into editors, combo boxes and buttons, then
 * attaches models to views and a completer.
 */
#include "kit/Held.h"
// setPlainText(t), addItem(t) and m_tool->setText(t) in a comment are not code.
void allowed(QPlainTextEdit* e, QComboBox* box, QToolButton* tool, KitButton* kit, QLineEdit* field, QWidget* parent,
             const QString& name, const QStringList& names, int n, bool on)
{
    e->setPlainText(QString());
    e->setPlainText(ShownText::held(name));
    e->setPlainText(QStringLiteral("setPlainText(name)"));
    box->addItem(ShownText::held(name), n);
    box->addItem(Icons::get(QStringLiteral("x")), ShownText::held(name));
    box->addItem(QString::number(n));
    ShownText::addItems(box, names);
    tool->setText(on ? QStringLiteral("Hide") : tr("Show"));
    tool->setText(QString::number(n) + QStringLiteral(" rows"));
    // A single & in button text marks a shortcut letter, so R&D has to become R&&D to be shown as
    // R&D. The doubling is applied to what ShownText::held returns.
    tool->setText(ShownText::held(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // KitButton inherits HeldButton::setText, which calls ShownText::held itself, so the bare name
    // is passed here.
    kit->setText(name);
    field->setText(name);
    auto* layout = new QVBoxLayout(parent);
    layout->addItem(new QSpacerItem(0, 0));
    auto* push = new QPushButton(parent);
    auto* check = new QCheckBox(this);
    auto* item = new QStandardItem;
    (void)push;
    (void)check;
    (void)item;
}
// list->setModel(model) in a comment is not code.
void allowedViews(QListView* list, QCompleter* completer, KitTable* table, QAbstractItemModel* model)
{
    HeldItems::show(list, model);
    // Passing null detaches the view from the model it was showing.
    list->setModel(nullptr);
    completer->setModel(model);
    table->setModel(model);
    model->beginResetModel();
}
