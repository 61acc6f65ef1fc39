#pragma once

#include "core/records/create/CMTemplate.h"

#include <QString>

// The symbol shown for a marketplace template, chosen by its category
// (compared exactly); "shippingbox" for any other category or none.
namespace CMTemplateIcon {
QString symbol(const CMTemplate& t);
}
