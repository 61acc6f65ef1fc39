#include "AdminDetail.h"

#include "AdminPane.h"
#include "Empty.h"
#include "Nav.h"
#include "Session.h"

#include <QVBoxLayout>

AdminDetail::AdminDetail(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addStretch(1);
    m_text = new Empty(QString(), this);
    col->addWidget(m_text);
    col->addStretch(1);
    if (nav)
        connect(nav, &Nav::adminPaneChanged, this, &AdminDetail::showPane);
    showPane();
}

void AdminDetail::showPane()
{
    m_text->setText(m_nav ? AdminPanes::title(m_nav->adminPane()) : QString());
}
