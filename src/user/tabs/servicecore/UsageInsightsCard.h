/*
 * Declares a card that show() fills and may refill, swapping its rows as one widget.
 */
#pragma once

#include "core/records/servicecore/SCUsageDashboard.h"
#include "kit/frames/Card.h"

#include <QStringList>

// "Insights & Recommendations": what the dashboard's insight figures suggest.
class UsageInsightsCard : public Card {
    Q_OBJECT
public:
    explicit UsageInsightsCard(QWidget* parent = nullptr);

    void show(const SCUsageDashboard& d);
    QStringList titles() const { return m_titles; }

private:
    // Null until the first show(), then the current rows.
    QWidget* m_rows = nullptr;
    QStringList m_titles;
};
