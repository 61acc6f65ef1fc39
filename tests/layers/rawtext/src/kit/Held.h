/*
 * Declares button and table types for the kit, where HeldButton passes its text through
 * ShownText::held before QAbstractButton stores it.
 */
#include <QAbstractButton>
class HeldButton : public QAbstractButton {
public:
    void setText(const QString& text) { QAbstractButton::setText(ShownText::held(text)); }
};
class KitButton : public HeldButton {};
inline void fill(QPlainTextEdit* e, QComboBox* c, const QString& t) { e->setPlainText(t); c->addItems({t}); }
class ActionTable : public QTableView {};
class KitTable : public ActionTable {};
