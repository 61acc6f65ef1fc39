#pragma once

#include "kit/frames/PGPanel.h"

class BillingModel;

// The plans panel of the billing pane: the interval picker and a card per
// plan with its price, credits, limits and the button that switches to it.
class BillingPlans : public PGPanel {
    Q_OBJECT
public:
    explicit BillingPlans(BillingModel* model, QWidget* parent = nullptr);
};
