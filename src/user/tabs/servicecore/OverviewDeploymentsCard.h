#pragma once

#include "core/records/servicecore/SCDeployment.h"
#include "core/servicecore/SCRecentDeployments.h"
#include "kit/frames/Card.h"
#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"

#include <functional>

class QVBoxLayout;
class PGPlainButton;
struct SCOverviewModel;

// "Recent Deployments": the first five deployments, newest first (the tab
// keeps no more: SCRecentDeployments). A pass that brings the same five
// leaves the rows as they are.
class OverviewDeploymentsCard : public Card {
    Q_OBJECT
public:
    static constexpr int MaxRows = SCRecentDeployments::Kept;

    OverviewDeploymentsCard(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent = nullptr);

    void show(const SCOverviewModel& m);
    int rowCount() const;
    PGPlainButton* viewAll() const { return m_viewAll; }
    QWidget* rows() const { return m_rows; }

private:
    PGPlainButton* m_viewAll = nullptr;
    QWidget* m_rows = nullptr;
    int m_count = 0;
    std::optional<QList<SCDeployment>> m_shown; // what the rows show
};
