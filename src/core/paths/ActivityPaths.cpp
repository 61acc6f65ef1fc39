/*
 * Builds two audit log queries, which differ in their filter, and the fixed path of the activity
 * stream.
 */
#include "core/paths/ActivityPaths.h"

#include "core/API.h"

ApiPath ActivityPaths::cliAudit(int limit)
{
    return ApiPath::fromText(QStringLiteral("/audit?source=cli&limit=") + QString::number(limit));
}

ApiPath ActivityPaths::writesAudit(const QString& search, int limit)
{
    // The search is free text, so it is escaped as one query value; the limit is a formatted
    // number.
    return ApiPath::fromText(QStringLiteral("/audit?search=") + API::queryValue(search)
                             + QStringLiteral("&writesOnly=1&limit=") + QString::number(limit));
}

ApiPath ActivityPaths::stream() { return ApiPath::fromText(QStringLiteral("/events/activity")); }
