#include "user/create/CreateMenuView.h"

#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/feedback/StatusLine.h"
#include "user/create/CMAppServerPage.h"
#include "user/create/CMAppsPage.h"
#include "user/create/CMDatabasePage.h"
#include "user/create/CMGitHubPage.h"
#include "user/create/CMHairline.h"
#include "user/create/CMMainPage.h"
#include "user/create/CMOsPage.h"
#include "user/create/CMRegionPage.h"
#include "user/create/CMServerPage.h"
#include "user/create/CMVersionPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

CreateMenuView::CreateMenuView(Session* session, const Workspace& workspace, QPointF at,
                               CreateMenuModel::OnCreated onCreated, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
{
    m_model = new CreateMenuModel(session, workspace, at, std::move(onCreated), std::move(onClose), this);
    setFixedWidth(Width);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_pageBox = new QVBoxLayout;
    m_pageBox->setContentsMargins(0, 0, 0, 0);
    m_pageBox->setSpacing(0);
    col->addLayout(m_pageBox);

    m_errorBox = new QWidget(this);
    auto* eb = new QVBoxLayout(m_errorBox);
    eb->setContentsMargins(0, 0, 0, 0);
    eb->setSpacing(0);
    eb->addWidget(new CMHairline(m_errorBox));
    m_errorLine = new StatusLine(m_errorBox);
    m_errorLine->setContentsMargins(12, 8, 12, 8);
    eb->addWidget(m_errorLine);
    col->addWidget(m_errorBox);

    connect(m_model, &CreateMenuModel::changed, this, &CreateMenuView::sync);
    connect(m_model, &CreateMenuModel::pageChanged, this, &CreateMenuView::pageChanged);
    if (session)
        connect(session, &Session::isAdminChanged, this, &CreateMenuView::sync);
    // A control inside the menu that had the keyboard and is disabled or
    // hidden (a row while its creation runs, a page that went away) hands
    // it back to the menu rather than to whatever comes next outside it, so
    // Escape still reaches the menu.
    m_keepFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || !isVisible() || !(old == this || isAncestorOf(old)))
            return;
        if (now && (now == this || isAncestorOf(now)))
            return;
        if (old->isEnabled() && old->isVisibleTo(this))
            return; // the user moved on
        setFocus(Qt::OtherFocusReason);
    });
    sync();
}

// Before the children go: their focus leaving must not reach a half-destroyed menu.
CreateMenuView::~CreateMenuView() { disconnect(m_keepFocus); }

CMPage* CreateMenuView::page(CMView view)
{
    const int key = int(view);
    if (CMPage* p = m_pages.value(key))
        return p;
    CMPage* p = nullptr;
    switch (view) {
    case CMView::main:
        p = new CMMainPage(m_model, this);
        break;
    case CMView::github:
        p = new CMGitHubPage(m_model, this);
        break;
    case CMView::deploymentType:
        p = new CMRegionPage(m_model, this);
        break;
    case CMView::database:
        p = new CMDatabasePage(m_model, this);
        break;
    case CMView::databaseVersion:
        p = new CMVersionPage(m_model, this);
        break;
    case CMView::databaseServer:
        p = new CMServerPage(m_model, this);
        break;
    case CMView::marketplace:
        p = new CMAppsPage(m_model, this);
        break;
    case CMView::marketplaceServer:
        p = new CMAppServerPage(m_model, this);
        break;
    case CMView::blank:
        p = new CMOsPage(m_model, CMOsPage::Kind::Linux, this);
        break;
    case CMView::windows:
        p = new CMOsPage(m_model, CMOsPage::Kind::Windows, this);
        break;
    }
    p->hide();
    m_pageBox->addWidget(p);
    m_pages.insert(key, p);
    return p;
}

void CreateMenuView::sync()
{
    CMPage* want = page(m_model->view);
    if (want != m_current) {
        if (m_current)
            m_current->hide();
        m_current = want;
    }
    m_current->refresh();
    m_current->show();
    m_errorBox->setVisible(m_model->error.has_value());
    m_errorLine->setError(m_model->error);
    updateGeometry();
}

void CreateMenuView::pageChanged()
{
    sync();
    if (m_current)
        m_current->shown();
    // Keep the focus inside the menu (so Escape reaches it) when the page
    // took none and the control that had it went away with the old page.
    QWidget* f = QApplication::focusWidget();
    if (!f || (f != this && !isAncestorOf(f)) || !f->isVisible())
        setFocus(Qt::OtherFocusReason);
}

QSize CreateMenuView::sizeHint() const
{
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(Width) : layout()->totalSizeHint().height();
    return {Width, h};
}

void CreateMenuView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, Theme::alpha(Theme::raised(), 0.97));
}

void CreateMenuView::keyPressEvent(QKeyEvent* e)
{
    // Escape reaches here from whatever inside the menu has the focus (none
    // of its controls takes it), also while a creation runs.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        m_model->close();
        return;
    }
    QWidget::keyPressEvent(e);
}
