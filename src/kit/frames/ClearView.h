#pragma once

class QAbstractScrollArea;

// A list, table or scroll area that shows what lies behind it: no fill of
// its own (neither it nor its viewport) and no frame; the bare configuration
// of ViewFrame.
namespace ClearView {
void apply(QAbstractScrollArea* view);
} // namespace ClearView
