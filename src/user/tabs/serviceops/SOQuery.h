#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Query strings of the operations tabs.
namespace SOQuery {
using Items = QList<QPair<QString, QString>>;

// "k1=v1&k2=v2" in the given order. Keys are written as they are; values are
// percent-encoded keeping ASCII letters, digits and "-_.~" (text that cannot
// be encoded, such as a lone surrogate, is written as empty). No items give "".
QString string(const Items& items);
} // namespace SOQuery
