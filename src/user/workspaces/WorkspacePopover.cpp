#include "user/workspaces/WorkspacePopover.h"

#include "core/AppEvents.h"
#include "core/Nav.h"
#include "user/people/SBInvitePanel.h"
#include "user/people/SBMembersPanel.h"
#include "user/workspaces/SBRenamePanel.h"
#include "user/people/SBTransferPanel.h"
#include "user/workspaces/SBWorkspaceList.h"
#include "kit/Theme.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

WorkspacePopover::WorkspacePopover(WorkspaceSwitcher* owner) : QFrame(owner, Qt::Popup), m_owner(owner)
{
    // The content is 380 px wide; a hairline frame around it sets the popover
    // off the window behind.
    setFixedWidth(WorkspaceSwitcher::popoverWidth + 2);
    Theme::setBackground(this, Theme::surface());

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);
    m_list = new SBWorkspaceList(owner, this);
    m_column->addWidget(m_list);

    connect(owner, &WorkspaceSwitcher::stateChanged, this, &WorkspacePopover::sync);
}

void WorkspacePopover::present()
{
    m_list->catchUp(); // its size is the popover's
    sync();
    adjustSize();
    place();
    show();
    raise();
    activateWindow();
}

void WorkspacePopover::dismiss()
{
    if (isVisible())
        hide();
}

void WorkspacePopover::place()
{
    const QPoint anchor = m_owner->mapToGlobal(QPoint(m_owner->width() / 2, m_owner->height() + 6));
    QPoint topLeft(anchor.x() - width() / 2, anchor.y());
    if (QScreen* screen = m_owner->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(topLeft);
}

void WorkspacePopover::sync()
{
    const bool hasWorkspace = m_owner->nav() && m_owner->nav()->workspace();
    const std::optional<SBPanel> wanted = hasWorkspace ? m_owner->panel() : std::nullopt;
    if (wanted == m_shownPanel && (wanted.has_value() == !m_panelView.isNull())) {
        adjustSize();
        return;
    }

    if (m_panelView) {
        // Deleted later: the panel may be running the callback that closed it.
        m_panelView->hide();
        m_column->removeWidget(m_panelView);
        m_panelView->deleteLater();
        m_panelView = nullptr;
    }
    m_shownPanel = wanted;
    if (wanted) {
        m_list->hide();
        m_panelView = buildPanel(*wanted);
        m_column->addWidget(m_panelView);
        m_panelView->show();
    } else {
        m_list->show();
    }
    adjustSize();
}

QWidget* WorkspacePopover::buildPanel(SBPanel panel)
{
    const Workspace target = *m_owner->nav()->workspace();
    QPointer<WorkspaceSwitcher> sw(m_owner);
    // A panel's close acts only while that panel is still the one shown: a
    // late close (after a send and its pause) must not close a panel the user
    // opened meanwhile.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto onClose = [sw, pop = QPointer<WorkspacePopover>(this), self] {
        if (sw && pop && *self && pop->m_panelView == *self)
            sw->setPanel(std::nullopt);
    };
    QWidget* view = nullptr;
    switch (panel) {
    case SBPanel::rename:
        view = new SBRenamePanel(target, m_owner->session(), m_owner->nav(), onClose,
                                 [] { emit AppEvents::instance()->workspacesChanged(); }, this);
        break;
    case SBPanel::invite:
        view = new SBInvitePanel(target, m_owner->session(), onClose, this);
        break;
    case SBPanel::members:
        view = new SBMembersPanel(target, m_owner->session(), onClose,
                                  [sw, pop = QPointer<WorkspacePopover>(this), self] {
                                      if (sw && pop && *self && pop->m_panelView == *self)
                                          sw->setPanel(SBPanel::invite);
                                  },
                                  this);
        break;
    case SBPanel::transfer:
        view = new SBTransferPanel(target, m_owner->session(), onClose, this);
        break;
    }
    if (!view)
        view = new QWidget(this);
    *self = view;
    return view;
}

void WorkspacePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_owner->isOpen())
        m_owner->setOpen(false);
}

void WorkspacePopover::mousePressEvent(QMouseEvent* event)
{
    // A press on the switcher's own control closes the popover and must not
    // reach the control again (it would open it at once).
    // Any other press outside closes the popover and still reaches what it
    // was aimed at.
    if (!rect().contains(event->position().toPoint())) {
        const QRect anchor(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
        setAttribute(Qt::WA_NoMouseReplay, anchor.contains(event->globalPosition().toPoint()));
    }
    QFrame::mousePressEvent(event);
}


void WorkspacePopover::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(Theme::border());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
