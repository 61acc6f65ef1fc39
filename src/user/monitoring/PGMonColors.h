#pragma once

#include <QColor>
#include <QList>

// The colours of the usage-monitoring pane (its formats are in core/PGMon.h).
namespace PGMon {
QColor lime(); // the palette's brand colour itself
QColor blue(); // #7D82FF
// The bars of the top consumers, in order: lime, blue, #2DD4BF, #E879F9, #FBBF24.
const QList<QColor>& consumerColors();
} // namespace PGMon
