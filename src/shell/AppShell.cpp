/*
 * Builds the window's frame once and fills it with the views of one mode at a time. The
 * constructor makes the lasting parts: splitter, top strip, scroll area, detail frame and toast.
 * buildMode() then replaces the header, sidebar content, footer and detail when the session's mode
 * changes. The header has to come before the detail, because the user-mode detail is tied to the
 * workspace switcher found in that header.
 */
#include "shell/AppShell.h"
#include "kit/ShownText.h"

#include "shell/AdminFooter.h"
#include "shell/AdminToggle.h"
#include "kit/Icons.h"
#include "kit/Images.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "shell/ShellToast.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/frames/Splitter.h"
#include "shell/UserDetail.h"
#include "shell/UserIsland.h"
#include "shell/UserSidebar.h"
#include "user/workspaces/WorkspaceSwitcher.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QColor SidebarGrey(13, 13, 13);

// The sidebar column: 264 wide unless the user drags it, between 240 and 300.
class SidebarColumn : public QWidget {
public:
    using QWidget::QWidget;
    // Only the width is replaced. The splitter starts from this hint, and the minimum and maximum
    // set in the constructor bound the dragging.
    QSize sizeHint() const override { return {AppShell::SidebarIdeal, QWidget::sizeHint().height()}; }
};

// Takes a widget out of its layout and lets it go with its state and work.
// An administrator view from the app's builder, or an empty area without one.
QWidget* adminView(const std::function<QWidget*(Session*, Nav*, QWidget*)>& build, Session* session, Nav* nav,
                   QWidget* parent)
{
    // Calling an empty std::function throws, hence the test.
    if (build)
        return build(session, nav, parent);
    return new QWidget(parent);
}

// Takes the pointer by reference and nulls it, so a second call does nothing and no caller keeps a
// pointer to a dying widget.
void discard(QWidget*& w)
{
    if (!w)
        return;
    // deleteLater() leaves the widget alive until control is back in the event loop, so it is
    // hidden now. The delay lets a view whose own code is still on the call stack finish first.
    w->hide();
    if (QWidget* parent = w->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(w);
    w->deleteLater();
    w = nullptr;
}

} // namespace

AppShell::AppShell(Session* session, Nav* nav, AdminViews admin, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_admin(std::move(admin))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_splitter = new Splitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    // Sidebar.
    m_sidebar = new SidebarColumn(m_splitter);
    m_sidebar->setMinimumWidth(SidebarMin);
    m_sidebar->setMaximumWidth(SidebarMax);
    Theme::setBackground(m_sidebar, SidebarGrey);
    auto* side = new QVBoxLayout(m_sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);

    m_strip = new QWidget(m_sidebar);
    m_strip->setFixedHeight(TopStripHeight);
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(12, 2, 12, 0);
    strip->setSpacing(8);
    strip->addStretch(1);
    m_toggle = new AdminToggle(session, nav, m_strip);
    strip->addWidget(m_toggle, 0, Qt::AlignVCenter);
    side->addWidget(m_strip);

    m_scroll = new QScrollArea(m_sidebar);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Theme::setBackground(m_scroll->viewport(), SidebarGrey);
    // The only stretched item in the column: it takes the height that the strip, header and footer
    // leave.
    side->addWidget(m_scroll, 1);

    // Detail.
    m_detailFrame = new QWidget(m_splitter);
    Theme::setBackground(m_detailFrame, Theme::canvas());
    auto* detail = new QVBoxLayout(m_detailFrame);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);

    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(m_detailFrame);
    // Extra window width goes to the detail area, while the sidebar keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);

    // Made before buildMode() runs, which raises it at its end.
    m_toast = new ShellToast(session, this);

    if (session) {
        connect(session, &Session::adminModeChanged, this, &AppShell::buildMode);
        connect(session, &Session::isAdminChanged, this, &AppShell::followAdmin);
    }
    // The signals report only later changes, so both handlers are run once by hand for the state
    // the session is in now.
    followAdmin();
    buildMode();
}

AppShell::~AppShell() = default;

void AppShell::followAdmin() { m_toggle->setVisible(m_session && m_session->isAdmin()); }

void AppShell::buildMode()
{
    const bool admin = m_session && m_session->adminMode();
    // m_adminMode starts out false, so without m_built the first build in user mode would be taken
    // as already done.
    if (m_built && admin == m_adminMode)
        return;
    // Signing out turns administrator mode off on its way: the shell is
    // about to go, and the user-mode views must not be built (they would
    // send requests without a token).
    if (m_built && (!m_session || m_session->state().kind != Session::State::Kind::SignedIn || !m_session->api().token))
        return;
    // Both fields change only after the early returns, so m_adminMode still describes the views on
    // screen when a rebuild is held back.
    m_built = true;
    m_adminMode = admin;

    // The views of the mode being left go with their state and running work.
    discard(m_header);
    if (m_scroll->widget()) {
        // setWidget() would delete the old content on the spot. Taking it out first hands
        // ownership back, so it can go through deleteLater() like the other views.
        QWidget* old = m_scroll->takeWidget();
        old->hide();
        old->deleteLater();
    }
    // The content is a child of the holder just released and goes with it, so only the pointer is
    // cleared.
    m_content = nullptr;
    discard(m_footer);
    discard(m_detail);

    // The cast holds because the constructor gives the sidebar a QVBoxLayout.
    auto* side = static_cast<QVBoxLayout*>(m_sidebar->layout());
    m_header = buildHeader(admin);
    // Index 0 is the top strip, so 1 puts the header between it and the scroll area. The footer is
    // appended later, giving strip, header, scroll area, footer.
    side->insertWidget(1, m_header);

    auto* holder = new QWidget;
    Theme::setBackground(holder, SidebarGrey);
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(10, 0, 10, 0);
    col->setSpacing(0);
    if (admin)
        m_content = adminView(m_admin.sidebar, m_session, m_nav, holder);
    else
        m_content = new UserSidebar(m_session, m_nav, holder);
    col->addWidget(m_content);
    // Takes up the height left over when the content is shorter than the visible area, so the
    // content stays at the top.
    col->addStretch(1);
    // The scroll area becomes the owner of the holder, which was made without a parent.
    m_scroll->setWidget(holder);

    if (admin)
        m_footer = new AdminFooter(m_session, m_sidebar);
    else
        m_footer = new UserIsland(m_session, m_nav, m_sidebar);
    side->addWidget(m_footer);

    if (admin)
        m_detail = adminView(m_admin.detail, m_session, m_nav, m_detailFrame);
    else {
        auto* detail = new UserDetail(m_session, m_nav, m_detailFrame);
        // Finds the switcher by type, so buildHeader() must keep it somewhere inside the user-mode
        // header.
        detail->followWorkspaces(m_header->findChild<WorkspaceSwitcher*>());
        m_detail = detail;
    }
    m_detailFrame->layout()->addWidget(m_detail);

    // Keeps the toast above the splitter, its sibling, after the new views are in place.
    m_toast->raise();
}

QWidget* AppShell::buildHeader(bool admin)
{
    auto* header = new QWidget(m_sidebar);
    auto* row = new QHBoxLayout(header);
    if (admin) {
        row->setContentsMargins(16, 4, 16, 12);
        row->setSpacing(8);
        auto* mark = new Label(header);
        mark->setFixedSize(18, 18);
        const QPixmap pm = Images::bundled(QStringLiteral("mark-white"));
        const qreal dpr = devicePixelRatioF();
        if (!pm.isNull()) {
            // Scaled to device pixels, then marked with the ratio: at a ratio of 2 the image fits
            // 36 × 36 pixels and is drawn in 18 × 18, which keeps it sharp.
            QPixmap scaled = pm.scaled(QSize(18, 18) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(dpr);
            mark->setPixmap(scaled);
        } else {
            mark->setPixmap(Icons::pixmap(QStringLiteral("shippingbox"), Theme::text(), 18, dpr));
        }
        mark->setAlignment(Qt::AlignCenter);
        row->addWidget(mark, 0, Qt::AlignVCenter);
        auto* title = new Label(QStringLiteral("Admin"), header);
        title->setTextFormat(Qt::PlainText);
        title->setFont(PGFont::system(13, QFont::DemiBold));
        Theme::setTextColor(title, Theme::text());
        row->addWidget(title, 0, Qt::AlignVCenter);
        row->addStretch(1);
    } else {
        row->setContentsMargins(18, 4, 14, 10);
        row->setSpacing(10);
        auto* wordmark = new Label(header);
        const QPixmap pm = Images::bundled(QStringLiteral("wordmark-white"));
        if (!pm.isNull()) {
            const qreal dpr = devicePixelRatioF();
            const int h = 20;
            // The width follows the image's proportions at height 20: an image of 300 × 60 gives
            // 300 * 20 / 60 = 100. Working in double leaves the rounding to the end.
            const int w = pm.height() > 0 ? qRound(double(pm.width()) * h / pm.height()) : h;
            QPixmap scaled = pm.scaled(QSize(w, h) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(dpr);
            wordmark->setPixmap(scaled);
            wordmark->setFixedSize(w, h);
            ShownText::setAccessibleName(wordmark, QStringLiteral("Bremlo"));
        } else {
            wordmark->setTextFormat(Qt::PlainText);
            wordmark->setText(QStringLiteral("bremlo.example"));
            wordmark->setFont(PGFont::system(14, QFont::DemiBold));
            Theme::setTextColor(wordmark, Theme::text());
        }
        row->addWidget(wordmark, 0, Qt::AlignVCenter);
        // A flexible space of at least 6 with the row's spacing on both sides
        // (a box layout puts its spacing only between widgets).
        row->addSpacerItem(new QSpacerItem(6 + 10, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
        auto* switcher = new WorkspaceSwitcher(m_session, m_nav, header);
        row->addWidget(switcher, 0, Qt::AlignVCenter);
    }
    return header;
}
