#pragma once

#include "kit/frames/Card.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <functional>

class QVBoxLayout;
class PGPlainButton;
struct SCOverviewModel;

// "Recent Deployments": the first five deployments, newest first.
class OverviewDeploymentsCard : public Card {
    Q_OBJECT
public:
    static constexpr int MaxRows = 5;

    OverviewDeploymentsCard(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent = nullptr);

    void show(const SCOverviewModel& m);
    int rowCount() const;
    PGPlainButton* viewAll() const { return m_viewAll; }
    QWidget* rows() const { return m_rows; }

private:
    PGPlainButton* m_viewAll = nullptr;
    QWidget* m_rows = nullptr;
    int m_count = 0;
};
