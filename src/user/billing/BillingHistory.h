#pragma once

#include "kit/frames/PGPanel.h"

class BillingModel;

// The usage history panel of the billing pane: the last charges of
// deployments or of databases, with why a list could not be loaded.
class BillingHistory : public PGPanel {
    Q_OBJECT
public:
    explicit BillingHistory(BillingModel* model, QWidget* parent = nullptr);
};
