#pragma once

#include "core/records/shell/UsageLimits.h"
#include "kit/frames/PGPanel.h"

// The usage limits panel of the billing pane: deployments, running ones and
// databases against their limits, and this month's spending.
class BillingLimits : public PGPanel {
    Q_OBJECT
public:
    explicit BillingLimits(const UsageLimits& limits, QWidget* parent = nullptr);
};
