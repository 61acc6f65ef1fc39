#pragma once

#include "kit/frames/PGPanel.h"

class BillingModel;

// The invoices panel of the billing pane: the invoices on file, each
// downloaded as a PDF, or why they could not be loaded.
class BillingInvoices : public PGPanel {
    Q_OBJECT
public:
    explicit BillingInvoices(BillingModel* model, QWidget* parent = nullptr);
};
