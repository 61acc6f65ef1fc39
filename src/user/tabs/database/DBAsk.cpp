/*
 * Hands a question or a notice to Confirmer with its callback and the context object; the id is
 * not passed on.
 */
#include "user/tabs/database/DBAsk.h"

#include "kit/Confirmer.h"

void DBAsk::present(QWidget* parent, const DBAsk& ask, QObject* context)
{
    Confirmer::confirm(parent, {ask.title, ask.message, ask.button, ask.destructive}, context, ask.run);
}

void DBAlert::present(QWidget* parent, const DBAlert& alert, QObject* context)
{
    Confirmer::acknowledge(parent, {alert.title, alert.message}, context, alert.then);
}
