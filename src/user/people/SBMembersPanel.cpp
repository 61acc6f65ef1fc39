#include "user/people/SBMembersPanel.h"

#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"

#include <QVBoxLayout>

SBMembersPanel::SBMembersPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                               std::function<void()> onInvite, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session)
{
    auto* content = new QWidget;
    content->setMinimumHeight(48);
    if (target.isOwner.value_or(false) || target.role == QStringLiteral("admin")) {
        m_invite = new SBSolidButton(QStringLiteral("Invite member"), QStringLiteral("person.badge.plus"), Theme::brand(),
                                     Qt::black);
        connect(m_invite, &QAbstractButton::clicked, this, [onInvite = std::move(onInvite)] {
            if (onInvite)
                onInvite();
        });
    }
    m_frame = new SBPanelFrame(QStringLiteral("Members"), target.name, QStringLiteral("Esc close"), std::move(onClose),
                               content, m_invite, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
}
