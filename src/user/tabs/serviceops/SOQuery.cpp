/*
 * Joins keys and values into a query string, testing each value for broken UTF-16 before it is
 * encoded.
 */
#include "user/tabs/serviceops/SOQuery.h"

#include "core/API.h"

namespace {

bool encodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half of a valid pair, which the next round would otherwise take
            // for a lone surrogate.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

QString SOQuery::string(const Items& items)
{
    QString out;
    for (const auto& [key, value] : items) {
        if (!out.isEmpty())
            out.append(QLatin1Char('&'));
        out.append(key);
        out.append(QLatin1Char('='));
        if (encodable(value))
            out.append(API::queryValue(value));
    }
    return out;
}
