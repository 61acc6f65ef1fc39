#include "user/people/SBTransferPanel.h"

#include "core/Session.h"
#include "kit/panel/SBPanelFrame.h"

#include <QVBoxLayout>

SBTransferPanel::SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session)
{
    auto* content = new QWidget;
    content->setMinimumHeight(48);
    m_frame = new SBPanelFrame(QStringLiteral("Transfer ownership"), target.name, QStringLiteral("\u21B5 send \u00B7 Esc close"), std::move(onClose),
                               content, nullptr, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
}
