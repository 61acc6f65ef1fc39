#pragma once

#include "kit/frames/RoundedFrame.h"

class BillingModel;

// The trial card of the billing pane (shown while the model's trial is
// available or was rejected): what the card check gives, and its button.
class BillingTrialCard : public RoundedFrame {
    Q_OBJECT
public:
    explicit BillingTrialCard(BillingModel* model, QWidget* parent = nullptr);
};
