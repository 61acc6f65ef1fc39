#pragma once

#include "core/records/servicecore/SCDeployment.h"
#include "user/tabs/servicecore/SCDeploymentsModel.h"

#include <QWidget>

#include <functional>

class PGTag;
class PGMiniButton;

// One row of the deployment history: status icon, message and facts, badge,
// time and duration, "Logs", and "Roll back" / "Re-run" / "Compare". A
// hairline above it separates it from what comes before.
class SCDeploymentRow : public QWidget {
    Q_OBJECT
public:
    SCDeploymentRow(const SCDeployment& d, bool busy, std::function<void()> onLogs, std::function<void()> onAction,
                    QWidget* parent = nullptr);

    // The fact row of a deployment: short hash, branch, author, environment,
    // in the base size minus 1.
    static QWidget* meta(const SCDeployment& d, qreal size, QWidget* parent);

    const SCDeployment& deployment() const { return m_d; }
    PGTag* badge() const { return m_badge; }
    PGMiniButton* logsButton() const { return m_logs; }
    PGMiniButton* actionButton() const { return m_action; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    SCDeployment m_d;
    PGTag* m_badge;
    PGMiniButton* m_logs;
    PGMiniButton* m_action;
};
