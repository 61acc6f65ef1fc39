#include "user/dns/DomainsPage.h"

#include "kit/feedback/Empty.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QVBoxLayout>

DomainsPage::DomainsPage(Session* session, Nav* nav, QWidget* parent) : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addStretch(1);
    col->addWidget(new Empty(QStringLiteral("Domains"), this));
    col->addStretch(1);
}
