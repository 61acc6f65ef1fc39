/*
 * Maps a deployment status to one of three looks and fills a fixed square with the matching
 * spinner or symbol; lookFor() is static, so SCDeploymentRow can choose its look by the same rule
 * without creating this widget.
 */
#include "user/tabs/servicecore/SCDeployIcon.h"

#include "kit/Theme.h"
#include "kit/feedback/Spinner.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>

SCDeployIcon::SCDeployIcon(const std::optional<QString>& status, QWidget* parent)
    : QWidget(parent), m_look(lookFor(status))
{
    setFixedSize(15, 15);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    switch (m_look) {
    case Look::spinner:
        box->addWidget(new Spinner(13, this), 0, Qt::AlignCenter);
        break;
    case Look::check:
        box->addWidget(new PGSymbol(QStringLiteral("checkmark.circle.fill"), Theme::ok(), 14, this), 0, Qt::AlignCenter);
        break;
    case Look::cross:
        box->addWidget(new PGSymbol(QStringLiteral("xmark.circle.fill"), Theme::alpha(Theme::bad(), 0.75), 14, this), 0,
                       Qt::AlignCenter);
        break;
    }
}

SCDeployIcon::Look SCDeployIcon::lookFor(const std::optional<QString>& status)
{
    if (SC::isInProgress(status))
        return Look::spinner;
    // An empty status equals neither string, so unless SC::isInProgress() claims it first, it ends
    // as the cross, as does an unfamiliar status.
    if (status == QLatin1String("success") || status == QLatin1String("running"))
        return Look::check;
    return Look::cross;
}
