#pragma once

#include <QWidget>

#include <functional>

class BillingModel;

// The payment-method cell of the billing pane: the saved card (removed after
// `askRemoveCard` confirms) and the auto top-up with its amount and switch.
class BillingPayCell : public QWidget {
    Q_OBJECT
public:
    BillingPayCell(BillingModel* model, std::function<void()> askRemoveCard, QWidget* parent = nullptr);
};
