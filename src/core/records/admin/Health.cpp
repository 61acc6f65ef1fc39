/*
 * Builds the text keys for processes, tables and volumes; the volume fallback is random, so a
 * caller must store it to find that entry again.
 */
#include "core/records/admin/Health.h"

#include <QUuid>

QString Health::identity(const PM2& p)
{
    if (p.name)
        return *p.name;
    return QString::number(p.pmId.value_or(0));
}

QString Health::identity(const Table& t)
{
    return t.schema.value_or(QString()) + QLatin1Char('.') + t.name.value_or(QString());
}

QString Health::identity(const Volume& v)
{
    if (v.name)
        return *v.name;
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
