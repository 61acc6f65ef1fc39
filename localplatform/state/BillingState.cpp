#include "BillingState.h"

#include "SampleData.h"

namespace lp {

void BillingState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/billing.json"));
    current = all.value(QStringLiteral("current")).toObject();
}

QString BillingState::plan() const
{
    if (!current.value(QStringLiteral("hasSubscription")).toBool())
        return QStringLiteral("FREE");
    return current.value(QStringLiteral("subscription")).toObject().value(QStringLiteral("plan")).toString(
        QStringLiteral("FREE"));
}

} // namespace lp
