#pragma once

#include "kit/controls/PGSegmented.h"

#include <functional>

// The database tabs' segmented picker: the kit's segments in their raised
// look, changed only by the owner. A press on a segment whose value differs
// calls `onChange` with that value; a press on a selected one calls nothing;
// the owner calls setValue(). Disabled, it ignores presses and draws at half
// opacity.
class DBSegmented : public PGSegmented {
    Q_OBJECT
public:
    DBSegmented(const QList<Option>& options, const QVariant& value, std::function<void(const QVariant&)> onChange,
                QWidget* parent = nullptr);

    void setDisabled(bool disabled);
};
