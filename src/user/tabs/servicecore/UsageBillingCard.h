#pragma once

#include "core/records/servicecore/SCUsageDashboard.h"
#include "kit/frames/Card.h"

class QGridLayout;
class Label;

// "Billing & Cost Breakdown": the period's totals and the server's line items.
class UsageBillingCard : public Card {
    Q_OBJECT
public:
    explicit UsageBillingCard(QWidget* parent = nullptr);

    void show(const SCUsageDashboard& d);
    QString minutes() const;
    QString accrued() const;
    QString projected() const;
    int itemRows() const { return m_itemRows; }
    // The text of a grid cell (row 0 is the header).
    QString cellText(int row, int column) const;

private:
    Label* m_minutes;
    Label* m_accrued;
    Label* m_projected;
    QWidget* m_items = nullptr;
    QGridLayout* m_grid = nullptr;
    int m_itemRows = 0;
};
