#include "user/billing/BillingView.h"

#include "kit/feedback/Empty.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QVBoxLayout>

BillingView::BillingView(Session* session, Nav* nav, QWidget* parent) : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addStretch(1);
    col->addWidget(new Empty(QStringLiteral("Plans & Billing"), this));
    col->addStretch(1);
}
