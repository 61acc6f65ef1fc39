#pragma once

#include <QWidget>

#include <functional>

class BillingModel;

// The plan cell of the billing pane: the plan, its status and period, and
// cancel (asked first through `askCancel`) or reactivate.
class BillingPlanCell : public QWidget {
    Q_OBJECT
public:
    BillingPlanCell(BillingModel* model, std::function<void()> askCancel, QWidget* parent = nullptr);
};
