#pragma once

#include "core/records/servicecore/SCDeployment.h"
#include "core/servicecore/SCDeploymentsModel.h"

#include <QWidget>

// The stage strip of a deployment: Clone, Build, Release, Health Check and
// Live as circles joined by bars; a stage with a timing is done and shows the
// timing under its name. "Live" is always done.
class SCPipeline : public QWidget {
    Q_OBJECT
public:
    explicit SCPipeline(const std::optional<SCStages>& stages, QWidget* parent = nullptr);
    QList<SCDeploymentsModel::Stage> stages() const { return m_stages; }

private:
    QList<SCDeploymentsModel::Stage> m_stages;
};
