#include "user/mesh/MeshPage.h"

#include "kit/feedback/Empty.h"
#include "core/Nav.h"
#include "core/Session.h"

#include <QVBoxLayout>

MeshPage::MeshPage(Session* session, Nav* nav, QWidget* parent) : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addStretch(1);
    const bool picked = nav && nav->workspace().has_value();
    col->addWidget(new Empty(picked ? QStringLiteral("Mesh") : QStringLiteral("Pick a workspace"), this));
    col->addStretch(1);
}
