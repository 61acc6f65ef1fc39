/*
 * Builds and runs the panel for a single canvas node. Fresh records arrive through setNode() and
 * setWorkspace(), and the refresh methods push them into the header, controls, tab strip and tab
 * view. m_tab decides the selection: clicks, keys, the overflow menu and app events end in
 * setTab(), which updates strip and view together. An operation travels through ask(), the
 * Confirmer, run() and finish(); ask() refuses another while m_working is set. A success raises
 * m_reload, which changes contentIdentity() and so replaces the view. Operation requests belong to
 * the session and can outlive the drawer.
 */
#include "user/canvas/NodeDrawer.h"
#include "kit/controls/HeldButton.h"
#include "kit/controls/Menu.h"

#include "core/API.h"
#include "core/paths/DatabasePaths.h"
#include "core/paths/MeshPaths.h"
#include "core/paths/ServicePaths.h"
#include "core/AppEvents.h"
#include "kit/ShownText.h"
#include "user/canvas/CanvasSymbols.h"
#include "kit/controls/GhostButton.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "user/canvas/NodeStyle.h"
#include "kit/PGFont.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "core/Session.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "user/canvas/SymbolButton.h"
#include "user/drawer/TabContext.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/UrlOpener.h"
#include "user/tabs/DrawerContent.h"
#include "user/drawer/TabView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include "kit/controls/Label.h"
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The node's symbol on a light tile.
class IconTile : public QWidget {
public:
    explicit IconTile(QWidget* parent) : QWidget(parent) { setFixedSize(38, 38); }
    // A plain member without a setter: code that changes it must also call update(), as
    // refreshHeader() does, or the tile keeps the old symbol until something else repaints it.
    QString symbol;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::grey(Theme::Grey::zinc200));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        CanvasSymbols::paint(p, symbol, QRectF(rect()), 16, Theme::grey(Theme::Grey::zinc900));
    }
};

// One tab of the drawer's tab bar: its display name with a bar under the
// selected one.
class TabButton : public HeldButton {
public:
    TabButton(const QString& text, QWidget* parent) : HeldButton(parent)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Tab gives a tab button focus but a click does not, so a mouse click alone brings up no
        // focus ring. The drawer can still move focus here with setFocus().
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        // Measured in the bold face whatever the state, because the selected tab is painted in it:
        // a tab keeps its width when selected and its neighbours do not shift. The 18 covers the 9
        // pixel inset on each side in paintEvent(), so a name 40.3 wide gives 41 + 18 = 59.
        const QFontMetricsF fm(PGFont::system(12, QFont::DemiBold));
        return QSize(int(std::ceil(ShownText::advance(fm, text()))) + 18, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool sel = isChecked();
        p.setFont(PGFont::system(12, sel ? QFont::DemiBold : QFont::Normal));
        p.setPen(sel ? Theme::text() : Theme::muted());
        const QRectF r(rect());
        // The text area ends 1.5 above the bottom edge, which leaves that strip free for the
        // selection bar.
        p.drawText(r.adjusted(9, 0, -9, -1.5), Qt::AlignCenter, text());
        if (sel)
            p.fillRect(QRectF(9, r.height() - 1.5, r.width() - 18, 1.5), Theme::text());
        if (hasFocus()) {
            p.setPen(QPen(Theme::alpha(Theme::white(), 60 / 255.0), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(1.5, 2.5, -1.5, -2.5), 4, 4);
        }
    }
};

// Labels made here show text from records, such as the node's name. Plain format keeps a name with
// angle brackets literal instead of letting it be read as rich text.
Label* plainLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* l = new Label(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    Theme::setTextColor(l, color);
    return l;
}

} // namespace

NodeDrawer::NodeDrawer(Session* session, const Workspace& workspace, const CanvasNode& node,
                       std::function<void()> onClose, std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_workspace(workspace),
      m_node(node),
      m_onClose(std::move(onClose)),
      m_onChanged(std::move(onChanged))
{
    setAutoFillBackground(false);
    // A click on the drawer's bare surface gives it keyboard focus, so that Escape reaches
    // keyPressEvent() even when no child has the focus.
    setFocusPolicy(Qt::ClickFocus);

    // Header.
    auto* tile = new IconTile(this);
    m_tile = tile;
    m_name = plainLabel(PGFont::system(15, QFont::DemiBold), Theme::text(), this);
    m_pill = new Pill(QString(), QColor(), this);
    m_path = plainLabel(PGFont::mono(10), Theme::faint(), this);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* pillRow = new QHBoxLayout;
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(6);
    pillRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    pillRow->addWidget(m_path, 1, Qt::AlignVCenter);
    auto* titleCol = new QVBoxLayout;
    titleCol->setContentsMargins(0, 0, 0, 0);
    titleCol->setSpacing(3);
    titleCol->addWidget(m_name);
    titleCol->addLayout(pillRow);

    m_spinner = new Spinner(14, this);
    m_restartDb = new GhostButton(QStringLiteral("Restart"), this);
    m_open = new GhostButton(QString(), this);
    m_open->setIcon(Icons::get(QStringLiteral("arrow.up.right.square"), Theme::text()));
    m_deploy = new GhostButton(QStringLiteral("Deploy"), this);
    m_more = new QToolButton(this);
    m_more->setIcon(Icons::get(QStringLiteral("ellipsis"), Theme::text()));
    m_more->setAutoRaise(true);
    ShownText::setAccessibleName(m_more, QStringLiteral("More"));
    m_moreMenu = new Menu(m_more);
    // The menu opens from the button's click, so the mouse, the keyboard and
    // the accessibility Press action open it alike (and without a nested
    // event loop, which a tool button's own menu runs).
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        m_moreMenu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
    });
    m_close = new SymbolButton(QStringLiteral("xmark"), 11, QSize(26, 26), Theme::muted(), this);
    ShownText::setAccessibleName(m_close, QStringLiteral("Close"));

    connect(m_restartDb, &QAbstractButton::clicked, this, [this] { ask(Action::restartDb); });
    connect(m_deploy, &QAbstractButton::clicked, this, [this] { ask(Action::deploy); });
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        // The address is worked out again at the click from the current record, so a domain
        // changed by setNode() is the one opened. A database has no service and so yields no
        // address.
        const ServiceItem* s = m_node.service();
        if (const auto url = openAddress(s ? s->domain : std::nullopt))
            UrlOpener::open(*url);
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });

    auto* ops = new QHBoxLayout;
    ops->setContentsMargins(0, 0, 0, 0);
    ops->setSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{m_spinner, m_restartDb, m_open, m_deploy, m_more})
        ops->addWidget(w, 0, Qt::AlignVCenter);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    header->addWidget(m_tile, 0, Qt::AlignTop);
    header->addLayout(titleCol, 0);
    header->addStretch(1);
    header->addLayout(ops, 0);
    header->addWidget(m_close, 0, Qt::AlignTop);
    header->setAlignment(ops, Qt::AlignTop);

    // Result line.
    m_status = new StatusLine(this);
    m_statusRow = new QWidget(this);
    auto* statusBox = new QHBoxLayout(m_statusRow);
    statusBox->setContentsMargins(16, 0, 16, 8);
    statusBox->addWidget(m_status, 1);
    m_statusRow->hide();

    // Tab bar.
    m_tabScroll = new QScrollArea(this);
    m_tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setFrameShape(QFrame::NoFrame);
    m_tabScroll->setWidgetResizable(false);
    m_tabScroll->setFixedHeight(31);
    m_tabScroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below takes ownership. The scroll area does not
    // resize its widget, so the strip gets its size from the adjustSize() calls in the refresh
    // methods.
    m_tabStrip = new QWidget;
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    m_tabRow = new QHBoxLayout(m_tabStrip);
    m_tabRow->setContentsMargins(10, 0, 10, 0);
    m_tabRow->setSpacing(2);
    m_tabScroll->setWidget(m_tabStrip);
    // The two filters serve different events: the viewport's catches the wheel, the scroll area's
    // catches the resize that may change whether the tabs fit.
    m_tabScroll->viewport()->installEventFilter(this);
    m_tabScroll->installEventFilter(this);
    // The tabs that do not fit stay reachable by the mouse through a menu of
    // every tab at the strip's end (the keyboard reaches them by Tab and the
    // arrow keys, the strip scrolling to the focused one).
    m_moreTabs = new SymbolButton(QStringLiteral("chevron.down"), 10, QSize(28, 30), Theme::muted(), this);
    ShownText::setAccessibleName(m_moreTabs, QStringLiteral("More tabs"));
    m_moreTabs->setToolTip(plainTip(QStringLiteral("More tabs")));
    m_moreTabs->setFocusPolicy(Qt::TabFocus);
    m_moreTabs->hide();
    m_moreTabsMenu = new Menu(m_moreTabs);
    connect(m_moreTabs, &QAbstractButton::clicked, this, [this] {
        // Filled anew at each click, since both the tab list and the selected tab may have changed
        // since the menu was last open.
        m_moreTabsMenu->clear();
        for (const DrawerTab t : std::as_const(m_shownTabs)) {
            // The button is looked up when an entry is picked, not when the menu is filled,
            // because the strip may be rebuilt while the menu is open. Focus then moves to that
            // tab, so the arrow keys carry on from there.
            QAction* a = m_moreTabsMenu->addAction(t.rawValue(), this, [this, t] {
                setTab(t);
                if (const qsizetype i = m_shownTabs.indexOf(t); i >= 0 && i < m_tabButtons.size())
                    m_tabButtons.at(i)->setFocus(Qt::OtherFocusReason);
            });
            a->setCheckable(true);
            a->setChecked(t == m_tab);
        }
        m_moreTabsMenu->popup(m_moreTabs->mapToGlobal(QPoint(0, m_moreTabs->height())));
    });
    auto* tabBar = new QHBoxLayout;
    tabBar->setContentsMargins(0, 0, 0, 0);
    tabBar->setSpacing(0);
    tabBar->addWidget(m_tabScroll, 1);
    tabBar->addWidget(m_moreTabs);
    auto* tabLine = new QWidget(this);
    tabLine->setFixedHeight(1);
    tabLine->setAutoFillBackground(true);
    Theme::setBackground(tabLine, Theme::border());

    // Content area.
    auto* contentHost = new QWidget(this);
    m_contentBox = new QVBoxLayout(contentHost);
    m_contentBox->setContentsMargins(0, 0, 0, 0);

    auto* col = new QVBoxLayout(this);
    // The one pixel on the left keeps the children off the border line that paintEvent() draws
    // there.
    col->setContentsMargins(1, 0, 0, 0);
    col->setSpacing(0);
    col->addLayout(header);
    col->addWidget(m_statusRow);
    col->addLayout(tabBar);
    col->addWidget(tabLine);
    col->addWidget(contentHost, 1);

    connect(AppEvents::instance(), &AppEvents::openDrawerTab, this, &NodeDrawer::onOpenDrawerTab);

    // Coming on screen: the first tab of the list without Mesh, the Mesh check.
    const QList<DrawerTab> initial = tabs();
    // Settled before the refreshes below, which read m_tab to choose the checked button and the
    // view to build. An empty list falls back to overview so that there is still a tab to build.
    m_tab = initial.isEmpty() ? DrawerTab(DrawerTab::overview) : initial.first();
    refreshHeader();
    refreshOperations();
    refreshTabBar();
    refreshContent(true);
    checkMesh();
}

NodeDrawer::~NodeDrawer() = default;

ApiPath NodeDrawer::base() const { return NodeRef::of(m_workspace.slug, m_node).path(); }

QList<DrawerTab> NodeDrawer::tabs() const { return DrawerTab::tabs(m_node, m_meshOn); }

// A view is replaced when either part changes: another tab, or a successful operation, which turns
// a suffix of -0 into -1. A fresh node or workspace record touches neither part, so the view
// survives it.
QString NodeDrawer::contentIdentity() const { return m_tab.rawValue() + QLatin1Char('-') + QString::number(m_reload); }

QList<QAbstractButton*> NodeDrawer::tabButtons() const { return m_tabButtons; }

QString NodeDrawer::pathText() const { return m_path->text(); }

QString NodeDrawer::statusWord() const { return m_pill->text(); }

void NodeDrawer::setNode(const CanvasNode& node)
{
    // Only the record is replaced. m_working, m_pending and the last result stay, so a canvas
    // reload in the middle of an operation does not enable the controls early.
    m_node = node;
    refreshHeader();
    refreshOperations();
    refreshTabBar();
    refreshContent(false);
}

void NodeDrawer::setWorkspace(const Workspace& workspace)
{
    // The Mesh check is not repeated: m_meshOn was looked up by slug, so it holds only as long as
    // the new record keeps the same slug.
    m_workspace = workspace;
    refreshHeader();
    refreshContent(false);
}

void NodeDrawer::setTab(DrawerTab tab)
{
    // This also ends a loop. refreshTabBar() checks the button of the new tab, its toggled signal
    // calls setTab() again with the same tab, and that inner call returns here. It works because
    // m_tab is assigned before the refresh.
    if (m_tab == tab)
        return;
    m_tab = tab;
    refreshTabBar();
    refreshContent(true);
    emit tabChanged();
}

void NodeDrawer::checkMesh()
{
    // A database sends no request and therefore emits no meshChecked either.
    if (!m_node.isService())
        return;
    // Bound to the drawer: it ends with it. Every failure is silent.
    const ApiPath path = MeshPaths::workspaces();
    m_session->api().get<MeshWs>(path, this, [this](const Result<MeshWs>& r) {
        if (const auto slugs = r.ok() ? r.value().slugs() : std::nullopt) {
            // The slug is compared when the reply arrives. A failed or unreadable reply leaves
            // m_meshOn as it was, yet meshChecked is emitted in both cases: it tells that the
            // check has ended, not that it succeeded.
            m_meshOn = slugs->contains(m_workspace.slug);
            refreshTabBar();
        }
        emit meshChecked();
    });
}

void NodeDrawer::onOpenDrawerTab(const QString& tab, const QString& nodeId)
{
    // The event comes from an application-wide object, so requests for other nodes arrive here too
    // and are dropped.
    if (nodeId != m_node.id())
        return;
    const std::optional<DrawerTab> t = DrawerTab::fromRawValue(tab);
    // Unknown names and tabs this node does not offer at the moment are ignored, which leaves the
    // current tab open.
    if (!t || !tabs().contains(*t))
        return;
    setTab(*t);
}

void NodeDrawer::refreshHeader()
{
    // The cast holds because the constructor stores an IconTile in m_tile and nothing replaces it.
    static_cast<IconTile*>(m_tile)->symbol = NodeStyle::icon(m_node);
    m_tile->update();
    m_name->setText(m_node.name());
    // Relies on a node being either a service or a database: whatever is not a service is read as
    // a database without a check.
    const std::optional<QString> status =
        m_node.isService() ? m_node.service()->status : m_node.database()->status;
    m_pill->setText(status.value_or(QStringLiteral("unknown")));
    m_pill->setTone(Pill::tone(status.value_or(QString())));
    m_path->setText(m_workspace.slug + QLatin1Char('/') + m_node.slug());
}

std::optional<QUrl> NodeDrawer::openAddress(const std::optional<QString>& domain)
{
    if (!domain)
        return std::nullopt;
    // Only a domain that already names a web scheme is taken as an address;
    // "http-api.example.app" is a host name like any other.
    const bool hasScheme = domain->startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || domain->startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    const QString address = hasScheme ? *domain : QStringLiteral("https://") + *domain;
    const QUrl url(address, QUrl::StrictMode);
    if (!UrlOpener::isSafeHttps(url))
        return std::nullopt;
    return url;
}

bool NodeDrawer::offersDeploy(const ServiceItem& s)
{
    // A missing type counts as deployable. A "marketplace" service is refused by the first two
    // tests and gets Deploy only when it has a repository.
    return !s.serviceType || *s.serviceType == QLatin1String("app") || s.repoUrl.has_value();
}

void NodeDrawer::refreshOperations()
{
    const ServiceItem* s = m_node.service();
    m_spinner->setVisible(m_working);
    m_restartDb->setVisible(!s);
    m_restartDb->setEnabled(!m_working);

    // A url here implies that s is set and has a domain, which is what makes the dereferences of
    // s->domain below valid.
    const std::optional<QUrl> url = s ? openAddress(s->domain) : std::nullopt;
    // Unlike the other controls, this one is not disabled while an operation runs: it only opens
    // an address and sends no operation.
    m_open->setVisible(url.has_value());
    if (url) {
        m_open->setToolTip(plainTip(QStringLiteral("Open ") + *s->domain));
        ShownText::setAccessibleName(m_open, QStringLiteral("Open ") + *s->domain);
    }
    m_deploy->setVisible(s && offersDeploy(*s));
    m_deploy->setEnabled(!m_working);
    m_more->setVisible(s != nullptr);
    m_more->setEnabled(!m_working);

    m_moreMenu->clear();
    if (s) {
        m_moreMenu->addAction(QStringLiteral("Restart"), this, [this] { ask(Action::restart); });
        // Only the exact word "stopped" offers Start. A missing status, or any other one, offers
        // Stop.
        if (s->status == QLatin1String("stopped"))
            m_moreMenu->addAction(QStringLiteral("Start"), this, [this] { ask(Action::start); });
        else
            m_moreMenu->addAction(QStringLiteral("Stop"), this, [this] { ask(Action::stop); });
    }
}

void NodeDrawer::refreshTabBar()
{
    const QList<DrawerTab> list = tabs();
    // The buttons are rebuilt only when the list differs, so an ordinary refresh keeps them along
    // with their keyboard focus.
    if (list != m_shownTabs) {
        for (QAbstractButton* b : std::as_const(m_tabButtons)) {
            m_tabGroup->removeButton(b);
            m_tabRow->removeWidget(b);
            // deleteLater() leaves the button alive until control is back in the event loop, so it
            // is hidden now to keep it from showing beside its replacement.
            b->hide();
            b->deleteLater();
        }
        m_tabButtons.clear();
        for (const DrawerTab t : list) {
            auto* b = new TabButton(t.rawValue(), m_tabStrip);
            // One exclusive group: exactly one tab stays checked whether the
            // button is clicked, keyed or toggled by assistive technology,
            // and checking it is what switches the content.
            m_tabGroup->addButton(b);
            connect(b, &QAbstractButton::toggled, this, [this, t](bool on) {
                if (on)
                    setTab(t);
            });
            m_tabRow->addWidget(b);
            b->installEventFilter(this); // focus scrolls it into view; arrows move along
            b->show(); // shown now, not on the next turn: the strip's size counts it
            m_tabButtons.append(b);
        }
        m_shownTabs = list;
        m_tabStrip->adjustSize();
    }
    for (qsizetype i = 0; i < m_tabButtons.size(); ++i) {
        // In an exclusive group, setChecked(false) on the checked button has no effect. The old
        // tab is cleared when the loop checks the new one, whichever of the two comes first.
        m_tabButtons.at(i)->setChecked(m_shownTabs.at(i) == m_tab);
        m_tabButtons.at(i)->update();
    }
    // Showing or hiding the overflow button changes the width left for the strip. When the layout
    // then resizes the scroll area, eventFilter() repeats these two steps with the final width.
    refreshTabOverflow();
    showCurrentTab();
}

void NodeDrawer::showCurrentTab()
{
    const qsizetype i = m_shownTabs.indexOf(m_tab);
    if (i >= 0 && i < m_tabButtons.size())
        m_tabScroll->ensureWidgetVisible(m_tabButtons.at(i), 10, 0);
}

void NodeDrawer::refreshTabOverflow()
{
    m_tabStrip->adjustSize();
    // Counts the width available if the overflow button were hidden, so the answer does not depend
    // on whether it is showing now. With a 300 wide scroll area beside a 28 wide button, room is
    // 328: a strip of 320 fits and the button goes away. Compared with 300 alone, it would stay.
    const int room = m_tabScroll->width() + (m_moreTabs->isVisible() ? m_moreTabs->width() : 0);
    m_moreTabs->setVisible(m_tabStrip->sizeHint().width() > room);
}

QRect NodeDrawer::visibleTabArea() const
{
    // Scrolling moves the strip to a negative position, so negating it gives the visible part's
    // start: a strip at x = -40 in a 300 wide viewport shows 40 up to 340.
    return QRect(-m_tabStrip->pos(), m_tabScroll->viewport()->size());
}

bool NodeDrawer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tabScroll && e->type() == QEvent::Resize) {
        refreshTabOverflow();
        showCurrentTab();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && m_tabButtons.contains(b)) {
        if (e->type() == QEvent::FocusIn) {
            m_tabScroll->ensureWidgetVisible(b, 10, 0);
        } else if (e->type() == QEvent::KeyPress) {
            // Left and Right open the neighbouring tab, as in any tab bar.
            const int key = static_cast<QKeyEvent*>(e)->key();
            const qsizetype i = m_tabButtons.indexOf(b);
            // Other keys give -1 and fall through. So do Left on the first tab and Right on the
            // last one, as there is no wrapping round.
            const qsizetype j = key == Qt::Key_Left ? i - 1 : key == Qt::Key_Right ? i + 1 : -1;
            if ((key == Qt::Key_Left || key == Qt::Key_Right) && j >= 0 && j < m_tabButtons.size()) {
                QAbstractButton* next = m_tabButtons.at(j);
                // Focus moves first, and the FocusIn branch above scrolls the button into view.
                // The click then checks it, which leads to setTab(). Returning true keeps the old
                // button from handling the same key as well.
                next->setFocus(Qt::TabFocusReason);
                next->click();
                return true;
            }
        }
    }
    // The tab strip only scrolls sideways: a plain wheel moves it too.
    if (watched == m_tabScroll->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // Pixel deltas are preferred where the device reports them. Otherwise the angle is halved,
        // so a usual wheel notch of 120 moves the strip 60 pixels. In both cases a sideways
        // movement wins over a vertical one.
        const QPoint px = w->pixelDelta();
        const int delta = !px.isNull() ? (px.x() != 0 ? px.x() : px.y())
                                       : (w->angleDelta().x() != 0 ? w->angleDelta().x() : w->angleDelta().y()) / 2;
        QScrollBar* bar = m_tabScroll->horizontalScrollBar();
        bar->setValue(bar->value() - delta);
        // Consumed even when the strip is already at its end, so the wheel does not go on to the
        // widgets behind it.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void NodeDrawer::refreshContent(bool rebuild)
{
    const TabContext ctx = TabContext::make(m_workspace, m_node, m_onChanged, m_onClose);
    const QString id = contentIdentity();
    // Same tab and same reload count: the view stays and only receives the new records and
    // callbacks.
    if (m_content && id == m_contentId && !rebuild) {
        m_content->setContext(ctx);
        return;
    }
    // Asking for a rebuild is not enough to get one: without a new identity the present view is
    // kept. This is why finish() raises m_reload before it calls this method.
    if (m_content && id == m_contentId)
        return;
    if (m_content) {
        // Later, not now: the old view may be running the handler that got
        // here (a tab that opens another tab from its own click).
        TabView* old = m_content;
        old->hide();
        m_contentBox->removeWidget(old);
        old->deleteLater();
    }
    m_contentId = id;
    // Built without a parent; adding it to the layout makes the content host its parent and owner.
    m_content = DrawerContent::build(m_tab, ctx, m_session, nullptr);
    m_contentBox->addWidget(m_content);
    m_content->show();
}

void NodeDrawer::ask(Action action)
{
    if (m_working)
        return;
    // A newer question replaces an open one: only the newest answer counts.
    const quint64 question = ++m_question;
    m_pending = action;
    emit stateChanged();
    const QString title = verb(action) + QLatin1Char(' ') + m_node.name() + QLatin1Char('?');
    // Any way the question goes away clears what was pending.
    auto settle = [this, question](bool confirmed, Action a) {
        // Drops answers that no longer count. If Deploy is question 1 and Restart becomes question
        // 2 before an answer, a late reply to 1 fails the first test. A second answer to the same
        // question fails the other, because m_pending is already empty.
        if (question != m_question || !m_pending)
            return;
        m_pending.reset();
        emit stateChanged();
        if (confirmed)
            run(a);
    };
    // The last field of the request is set for Stop alone. Confirming and dismissing both go
    // through settle, so m_pending is cleared either way.
    Confirmer::confirm(this, {title, explanation(action), verb(action), action == Action::stop}, this,
                       [settle, action] { settle(true, action); }, [settle, action] { settle(false, action); });
}

QString NodeDrawer::verb(Action action)
{
    switch (action) {
    case Action::deploy:
        return QStringLiteral("Deploy now");
    case Action::restart:
    case Action::restartDb:
        return QStringLiteral("Restart");
    case Action::stop:
        return QStringLiteral("Stop");
    case Action::start:
        return QStringLiteral("Start");
    }
    return {};
}

QString NodeDrawer::explanation(Action action)
{
    switch (action) {
    case Action::deploy:
        return QStringLiteral("Builds and ships the current branch. The running version keeps serving until the new "
                              "one is healthy.");
    case Action::restart:
        return QStringLiteral("Restarts the running container. Requests may fail for a few seconds.");
    case Action::stop:
        return QStringLiteral("Stops the service. It stays stopped until you start it again.");
    case Action::start:
        return QStringLiteral("Starts the service again.");
    case Action::restartDb:
        return QStringLiteral("Restarts the database. Open connections are dropped.");
    }
    return {};
}

QString NodeDrawer::successText(Action action)
{
    // Deploy needs its own text because its verb is "Deploy now", which would read "Deploy now
    // done." It also reports a start, not an end.
    if (action == Action::deploy)
        return QStringLiteral("Deploy started.");
    return verb(action) + QStringLiteral(" done.");
}

ApiPath NodeDrawer::actionPath(const ApiPath& base, Action action)
{
    switch (action) {
    case Action::deploy:
        return ServicePaths::deploy(base);
    case Action::restart:
        // Leaves the switch for the service restart path at the end of the method.
        break;
    case Action::restartDb:
        return DatabasePaths::restart(base);
    case Action::stop:
        return ServicePaths::stop(base);
    case Action::start:
        return ServicePaths::start(base);
    }
    return ServicePaths::restart(base);
}

void NodeDrawer::run(Action action)
{
    m_working = true;
    // Both results are cleared, as finish() sets only one of them and passes both to the status
    // line. A leftover error would otherwise appear beside a later success.
    m_actionError.reset();
    m_actionDone.reset();
    m_status->clear();
    m_statusRow->hide();
    refreshOperations();
    emit stateChanged();

    // A confirmed operation runs to completion even when the drawer closes:
    // the request belongs to the session, the drawer is reached through a
    // guard, and the canvas still hears of a success.
    const ApiPath path = actionPath(base(), action);
    QPointer<NodeDrawer> self(this);
    std::function<void()> onChanged = m_onChanged;
    m_session->api()
        .send(path, QStringLiteral("POST"), std::nullopt, m_session)
        ->then(m_session, [self, onChanged, action](const HttpResult& r) {
            std::optional<QString> error;
            // Two kinds of failure end up in one text: a request that did not succeed, and a reply
            // that arrived but in which API::check() finds an error.
            if (!r.ok())
                error = r.error().text();
            else if (const auto e = API::check(r.value()))
                error = e->text();
            // Exactly one side reports a success: this copy of the callback when the drawer is
            // gone, finish() when it still exists. A failure after the drawer has closed is not
            // shown.
            if (!error && onChanged && !self)
                onChanged();
            if (self)
                self->finish(action, error);
        });
}

void NodeDrawer::finish(Action action, const std::optional<QString>& error)
{
    if (error) {
        m_actionError = *error;
        m_working = false;
    } else {
        m_actionDone = successText(action);
        // Called while m_working is still set, so an ask() made from inside the callback is
        // refused.
        if (m_onChanged)
            m_onChanged();
        // Raised on success only. After an error the identity is unchanged and the open tab keeps
        // its view and state.
        ++m_reload;
        m_working = false;
        refreshContent(true);
    }
    m_status->setStatus(m_actionError, m_actionDone);
    m_statusRow->setVisible(m_actionError || m_actionDone);
    refreshOperations();
    emit stateChanged();
}

void NodeDrawer::requestClose() { m_close->click(); }

void NodeDrawer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::surface());
    p.fillRect(QRect(0, 0, 1, height()), Theme::border());
}

void NodeDrawer::keyPressEvent(QKeyEvent* e)
{
    // Escape with a modifier held is not taken as a close request; it goes to the base class like
    // other keys.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        requestClose();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The drawer lies over the canvas: presses inside it stay in it.
void NodeDrawer::mousePressEvent(QMouseEvent* e) { e->accept(); }
