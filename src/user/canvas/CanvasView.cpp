#include "user/canvas/CanvasView.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/Join.h"
#include "core/paths/CanvasPaths.h"
#include "user/create/CreateMenuView.h"

#include "core/API.h"
#include "user/canvas/CanvasHeader.h"
#include "user/canvas/CardSprites.h"
#include "user/canvas/DotGrid.h"
#include "user/canvas/NodeCard.h"
#include "user/canvas/NodeDrawer.h"
#include "kit/Clipboard.h"
#include "kit/PGFont.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/Poller.h"
#include "core/RequestScope.h"
#include "user/canvas/ZoomBar.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace {

CanvasView::CreateMenuFactory& createMenuFactory()
{
    static CanvasView::CreateMenuFactory f;
    return f;
}

constexpr int MatrixFrameMs = 1000 / 6;

// The create menu's frame: the surface in a rounded rectangle with a strong
// border, as big as the menu wants to be.
class MenuFrame : public QWidget {
public:
    MenuFrame(QWidget* parent) : QWidget(parent)
    {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(1, 1, 1, 1);
    }
    void setContent(QWidget* content)
    {
        content->setParent(this);
        layout()->addWidget(content);
        setFocusProxy(content);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    bool event(QEvent* e) override
    {
        // The menu's height follows its page: keep the corner, take the new size.
        if (e->type() == QEvent::LayoutRequest && isVisible()) {
            resize(sizeHint());
            if (parentWidget())
                parentWidget()->update();
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::borderStrong(), 1));
        p.setBrush(Theme::surface());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
    // Presses inside the menu stay in the menu.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

} // namespace

// Per-card text layouts and ready-drawn cards, each kept until its node's
// record or figures change.
class CanvasPainter {
public:
    QHash<QString, NodeCard::Layout> layouts;
    CardSprites sprites;
    QList<CanvasNode> nodes;          // the node list as last built
    QHash<QString, qsizetype> firstIndex; // id -> index of its first occurrence
    QList<qsizetype> gridSlots;           // per node: the first index of its id (its place on the grid)

    // The node with `id` shows something else: it is laid out and drawn afresh.
    void forget(const QString& id)
    {
        layouts.remove(id);
        sprites.drop(id);
    }
    void forgetAll()
    {
        layouts.clear();
        sprites.clear();
    }
};

void CanvasView::setCreateMenuFactory(CreateMenuFactory factory) { createMenuFactory() = std::move(factory); }

CanvasView::CanvasView(Session* session, const Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      m_session(session),
      m_workspace(workspace),
      m_model(workspace.slug),
      m_services(new Loader<ServiceList>(this)),
      m_databases(new Loader<DatabaseList>(this)),
      m_painter(new CanvasPainter)
{
    // First: anything that tells assistive technology about the widget
    // builds its interface, which must already know the painted items.
    PaintedItems::expose(this, this, QAccessible::Pane);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    ShownText::setAccessibleName(this, QStringLiteral("Canvas"));

    m_header = new CanvasHeader(workspace.name, this);
    connect(m_header, &CanvasHeader::refreshRequested, this, &CanvasView::refresh);
    m_zoomBar = new ZoomBar(this);
    connect(m_zoomBar, &ZoomBar::zoomInClicked, this, &CanvasView::zoomIn);
    connect(m_zoomBar, &ZoomBar::zoomOutClicked, this, &CanvasView::zoomOut);
    connect(m_zoomBar, &ZoomBar::resetClicked, this, &CanvasView::resetLayout);

    for (LoaderBase* l : {static_cast<LoaderBase*>(m_services), static_cast<LoaderBase*>(m_databases)}) {
        connect(l, &LoaderBase::dataChanged, this, &CanvasView::onDataChanged);
        connect(l, &LoaderBase::changed, this, [this] {
            m_header->setState(m_services->data ? m_services->data->services.size() : 0,
                               m_databases->data ? m_databases->data->databases.size() : 0,
                               m_services->loading || m_databases->loading,
                               m_services->hasError() ? m_services->error : m_databases->error);
            update();
        });
    }

    // Ctrl+R refreshes wherever the keyboard is in the window while the
    // canvas is on screen (the sidebar, the drawer, the canvas itself).
    m_refreshShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    m_refreshShortcut->setContext(Qt::WindowShortcut);
    connect(m_refreshShortcut, &QShortcut::activated, this, &CanvasView::refresh);

    m_statsPoller = new Poller(StatsIntervalMs, this);
    m_zoomSettle = new RequestScope(this);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(MatrixFrameMs);
    connect(m_ticker, &QTimer::timeout, this, &CanvasView::tick);

    m_zoomBar->setLabel(m_model.zoomLabel());
}

void CanvasView::setWorkspace(const Workspace& workspace)
{
    if (workspace == m_workspace)
        return;
    m_workspace = workspace;
    m_header->setTitle(workspace.name);
    if (m_drawer)
        m_drawer->setWorkspace(workspace);
    update();
}

CanvasView::~CanvasView()
{
    // Children (loaders, calls, drawer) go with the widget; the painter is ours.
    delete m_painter;
}

// ---------------------------------------------------------------- data

QList<CanvasNode> CanvasView::nodes() const
{
    // The nodes share the loaders' lists (a copy of a list shares its
    // entries): no record is copied, whatever the number of nodes.
    const auto services = std::make_shared<const QList<ServiceItem>>(
        m_services->data ? m_services->data->services : QList<ServiceItem>());
    const auto databases = std::make_shared<const QList<DatabaseItem>>(
        m_databases->data ? m_databases->data->databases : QList<DatabaseItem>());
    QList<CanvasNode> out;
    out.reserve(services->size() + databases->size());
    for (const ServiceItem& s : *services)
        out.append(CanvasNode::shared(services, s));
    for (const DatabaseItem& d : *databases)
        out.append(CanvasNode::shared(databases, d));
    return out;
}

QStringList CanvasView::nodeIds() const
{
    QStringList out;
    for (const CanvasNode& n : m_painter->nodes)
        out.append(n.id());
    return out;
}

std::optional<CanvasNode> CanvasView::node(const QString& id) const
{
    const auto it = m_painter->firstIndex.constFind(id);
    if (it == m_painter->firstIndex.constEnd())
        return std::nullopt;
    return m_painter->nodes.at(*it);
}

QPointF CanvasView::position(const CanvasNode& node) const
{
    const auto stored = m_model.positions().constFind(node.id());
    if (stored != m_model.positions().constEnd())
        return *stored;
    return CanvasModel::gridSlot(m_painter->firstIndex.value(node.id(), 0));
}

void CanvasView::onDataChanged()
{
    const QList<CanvasNode> before = std::exchange(m_painter->nodes, nodes());
    const QHash<QString, qsizetype> beforeIndex = std::exchange(m_painter->firstIndex, {});
    m_painter->firstIndex.reserve(m_painter->nodes.size());
    m_painter->gridSlots.resize(m_painter->nodes.size());
    for (qsizetype i = 0; i < m_painter->nodes.size(); ++i) {
        // The first node with an id wins.
        const QString& id = m_painter->nodes.at(i).id();
        const auto it = m_painter->firstIndex.constFind(id);
        if (it == m_painter->firstIndex.constEnd()) {
            m_painter->firstIndex.insert(id, i);
            m_painter->gridSlots[i] = i;
        } else {
            m_painter->gridSlots[i] = *it;
        }
    }
    // A card whose record is the same keeps its layout and its drawing.
    const QStringList laidOut = m_painter->layouts.keys();
    for (const QString& id : laidOut) {
        const qsizetype was = beforeIndex.value(id, -1), is = m_painter->firstIndex.value(id, -1);
        if (was < 0 || is < 0 || !(before.at(was) == m_painter->nodes.at(is)))
            m_painter->forget(id);
    }
    if (m_keyCard && !m_painter->firstIndex.contains(*m_keyCard))
        m_keyCard.reset();
    syncDrawer();
    update();
    PaintedItems::itemsChanged(this);
    emit nodesChanged();
}

ApiPath CanvasView::servicesPath() const { return CanvasPaths::services(m_workspace.slug); }
ApiPath CanvasView::databasesPath() const
{
    return CanvasPaths::databases(m_workspace.slug);
}
ApiPath CanvasView::serviceStatsPath() const { return CanvasPaths::serviceStats(m_workspace.slug); }
ApiPath CanvasView::databaseStatsPath() const { return CanvasPaths::databaseStats(m_workspace.slug); }

void CanvasView::load(std::function<void()> done)
{
    const API api = m_session->api();
    auto join = Join::make([done = std::move(done)] {
        if (done)
            done();
    });
    // Both parts exist before either can answer (a loader that starts
    // nothing answers at once).
    const std::array parts{join->part<HttpReply>([](const HttpResult&) {}),
                           join->part<HttpReply>([](const HttpResult&) {})};
    const std::array calls{m_services->load(api, servicesPath()), m_databases->load(api, databasesPath())};
    // The loaders publish first (their handlers were connected first).
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i])
            calls[i]->then(this, parts[i]);
        else
            parts[i](HttpResult(APIError::cancelled()));
    }
}

void CanvasView::loadStats(std::function<void()> done)
{
    const API api = m_session->api();
    // Both halves together; the services' entry wins over a database's of
    // the same id (the first occurrence).
    auto map = std::make_shared<QHash<QString, ContainerStat>>();
    auto add = [map](const Result<StatList>& r) {
        if (r.ok())
            for (const ContainerStat& s : r.value().stats)
                if (!map->contains(s.id))
                    map->insert(s.id, s);
    };
    auto join = Join::make([this, map, done = std::move(done)] {
        // Only the cards whose figures changed are laid out and drawn afresh.
        const QStringList laidOut = m_painter->layouts.keys();
        for (const QString& id : laidOut) {
            const auto was = m_stats.constFind(id), is = map->constFind(id);
            const bool hadStat = was != m_stats.constEnd(), hasStat = is != map->constEnd();
            if (hadStat != hasStat || (hadStat && !(*was == *is)))
                m_painter->forget(id);
        }
        m_stats = std::move(*map);
        update();
        emit statsChanged();
        if (done)
            done();
    });
    // A figure per node: decoded off the GUI thread.
    api.getAside<StatList>(serviceStatsPath(), this, join->part<StatList>(add));
    api.getAside<StatList>(databaseStatsPath(), this, join->part<StatList>(add));
}

void CanvasView::refresh()
{
    load([self = QPointer<CanvasView>(this)] {
        if (self)
            self->loadStats();
    });
}

void CanvasView::startTask()
{
    if (m_taskRunning)
        return;
    m_taskRunning = true;
    m_model.restore();
    m_zoomBar->setLabel(m_model.zoomLabel());
    update();
    // The figures are polled once the lists are in. A load that ends after
    // the view left the screen starts nothing, and one poller runs at most.
    load([self = QPointer<CanvasView>(this)] {
        if (!self || !self->m_taskRunning || self->m_statsPoller->isActive())
            return;
        self->m_statsPoller->start([self](const Poller::Done& done) {
            if (self)
                self->loadStats(done);
        });
    });
}

void CanvasView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous()) // the window coming back from the task bar
        return;
    // Escape reaches the canvas when nothing else has the keyboard.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    startTask();
    layoutOverlays();
    m_ticker->start();
}

void CanvasView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    // Leaving the screen ends the loop; a load in flight still lands.
    m_taskRunning = false;
    m_statsPoller->stop();
    m_ticker->stop();
}

// ---------------------------------------------------------------- geometry

double CanvasView::cardHeight() { return NodeCard::height(); }

QRectF CanvasView::cardRect(const CanvasNode& node) const
{
    const QPointF tl = m_model.toView(position(node));
    const double s = m_model.scale();
    return QRectF(tl, QSizeF(CardWidth * s, cardHeight() * s));
}

QRectF CanvasView::cardRectAt(qsizetype index) const
{
    // Without a stored place (the usual case: none is stored until a card
    // is dragged) the node's slot on the grid, worked out with the list.
    const CanvasNode& n = m_painter->nodes.at(index);
    const QHash<QString, QPointF>& stored = m_model.positions();
    const auto it = stored.isEmpty() ? stored.constEnd() : stored.constFind(n.id());
    const QPointF at = it != stored.constEnd() ? *it : CanvasModel::gridSlot(m_painter->gridSlots.at(index));
    const double s = m_model.scale();
    return QRectF(m_model.toView(at), QSizeF(CardWidth * s, cardHeight() * s));
}

std::optional<QString> CanvasView::cardAt(QPointF viewPoint) const
{
    const double s = m_model.scale();
    // Later cards are drawn above earlier ones: search from the top.
    for (qsizetype i = m_painter->nodes.size() - 1; i >= 0; --i) {
        const CanvasNode& n = m_painter->nodes.at(i);
        const QPointF tl = cardRectAt(i).topLeft();
        const QPointF local((viewPoint.x() - tl.x()) / s, (viewPoint.y() - tl.y()) / s);
        if (NodeCard::contains(local))
            return n.id();
    }
    return std::nullopt;
}

void CanvasView::layoutOverlays()
{
    const int hh = m_header->sizeHint().height();
    m_header->setGeometry(0, 0, width(), hh);
    const QSize zb = m_zoomBar->sizeHint();
    m_zoomBar->setGeometry(16, height() - 16 - zb.height(), zb.width(), zb.height());
    if (m_drawer && (!m_slide || m_slide->state() != QAbstractAnimation::Running))
        m_drawer->setGeometry(width() - DrawerWidth, 0, DrawerWidth, height());
    if (m_menuWidget && m_model.menu()) {
        const QPointF o = CanvasModel::menuOrigin(QSizeF(size()), m_model.menu()->screen);
        const QSize ms = m_menuWidget->sizeHint();
        m_menuWidget->setGeometry(int(std::lround(o.x())), int(std::lround(o.y())), ms.width(), ms.height());
    }
}

void CanvasView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutOverlays();
}

// ---------------------------------------------------------------- painting

NodeDrawer* CanvasView::drawer() const { return m_drawer.data(); }

bool CanvasView::emptyStateShown() const
{
    // A failed list says nothing about what the workspace holds: the header
    // shows the error, and the canvas claims no emptiness beside it.
    return m_painter->nodes.isEmpty() && !m_services->loading && !m_databases->loading && !m_model.menu()
        && !m_services->hasError() && !m_databases->hasError();
}

QString CanvasView::emptyTitle() const
{
    return QStringLiteral("Nothing in ") + m_workspace.name + QStringLiteral(" yet");
}

QString CanvasView::emptyHint() { return QStringLiteral("Right-click anywhere on the canvas to deploy something."); }

void CanvasView::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    paintCanvas(p, e->rect());
}

void CanvasView::paintCanvas(QPainter& p, const QRect& clip) const
{
    p.fillRect(clip, Theme::canvas());
    DotGrid::paint(p, QSizeF(size()), m_model.offset(), m_model.scale(), QRectF(clip));

    const double s = m_model.scale();
    const qint64 tick = NodeCard::matrixTick(QDateTime::currentMSecsSinceEpoch());
    // A card reaches as far as its hovered shadow.
    const QRectF visible = QRectF(clip).marginsAdded(NodeCard::shadowMargins(true) * s + QMarginsF(1, 1, 1, 1));
    // On a pixel surface the resting cards are copies of ready-drawn images;
    // the hovered and the selected card are drawn afresh.
    const bool copies = CardSprites::usable(p);
    if (copies)
        m_painter->sprites.beginFrame(!m_model.pinching() && !m_zoomSettling);
    for (qsizetype i = 0; i < m_painter->nodes.size(); ++i) {
        const QRectF r = cardRectAt(i);
        if (!r.intersects(visible))
            continue;
        const CanvasNode& n = m_painter->nodes.at(i);
        auto it = m_painter->layouts.find(n.id());
        if (it == m_painter->layouts.end()) {
            const auto st = m_stats.constFind(n.id());
            it = m_painter->layouts.insert(n.id(), NodeCard::layout(n, st == m_stats.constEnd() ? nullptr : &*st));
        }
        const bool selected = m_model.selected() == n.id();
        const bool hover = m_hover == n.id();
        const QPointF at = CardSprites::snap(p, r.topLeft()); // on the pixel grid, like a copy
        if (copies && !selected && !hover) {
            m_painter->sprites.draw(p, n.id(), *it, at, s, tick);
        } else {
            p.save();
            p.translate(at);
            p.scale(s, s);
            NodeCard::paintShadow(p, hover);
            NodeCard::paint(p, *it, selected, hover, tick);
            p.restore();
        }
        if (hasFocus() && m_keyCard == n.id()) {
            // The keyboard's card: a ring just outside its outline.
            p.save();
            p.translate(at);
            p.scale(s, s);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Theme::text(), 1.5 / s));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(-3, -3, CardWidth + 6, cardHeight() + 6), NodeCard::Radius + 3,
                              NodeCard::Radius + 3);
            p.restore();
        }
    }
    if (copies)
        m_painter->sprites.endFrame();

    if (emptyStateShown()) {
        const QFont title = PGFont::system(14, QFont::DemiBold);
        const QFont hint = PGFont::system(12);
        const QFontMetricsF tf(title), hf(hint);
        const double total = tf.height() + 6 + hf.height();
        const double y = (height() - total) / 2;
        p.setFont(title);
        p.setPen(Theme::text());
        p.drawText(QRectF(0, y, width(), tf.height()), Qt::AlignHCenter | Qt::AlignTop, emptyTitle());
        p.setFont(hint);
        p.setPen(Theme::muted());
        p.drawText(QRectF(0, y + tf.height() + 6, width(), hf.height()), Qt::AlignHCenter | Qt::AlignTop, emptyHint());
    }

    // Shadows of the overlays, below them.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (m_menuWidget && m_menuWidget->isVisible()) {
        const QRectF g = QRectF(m_menuWidget->geometry()).translated(0, 12);
        for (int i = 8; i >= 1; --i) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::alpha(Theme::black(), int(0.55 * 255 / 10) / 255.0));
            p.drawRoundedRect(g.adjusted(-i * 2.5, -i * 2.5, i * 2.5, i * 2.5), 10 + i * 2.5, 10 + i * 2.5);
        }
    }
    if (m_drawer && m_drawer->isVisible()) {
        const QRectF g = QRectF(m_drawer->geometry());
        QLinearGradient grad(g.left() - 40, 0, g.left(), 0);
        grad.setColorAt(0, Theme::alpha(Theme::black(), 0));
        grad.setColorAt(1, Theme::alpha(Theme::black(), int(0.5 * 255) / 255.0));
        p.fillRect(QRectF(g.left() - 40, g.top(), 40, g.height()), grad);
    }
}

void CanvasView::tick()
{
    // Only the status grids of live cards change between frames.
    QRegion region;
    const double s = m_model.scale();
    const QRectF m = NodeCard::matrixRect();
    const QRectF view(rect());
    // The cards laid out so far are those ever shown: far fewer than the nodes.
    for (auto it = m_painter->layouts.constBegin(); it != m_painter->layouts.constEnd(); ++it) {
        if (!it->live)
            continue;
        const qsizetype at = m_painter->firstIndex.value(it.key(), -1);
        if (at < 0)
            continue;
        const QRectF r = cardRectAt(at);
        if (!r.intersects(view))
            continue;
        const QRectF cell(r.x() + m.x() * s, r.y() + m.y() * s, m.width() * s, m.height() * s);
        region += cell.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (!region.isEmpty())
        update(region);
}

// ---------------------------------------------------------------- interaction

void CanvasView::zoomIn()
{
    m_model.zoomIn();
    m_zoomBar->setLabel(m_model.zoomLabel());
    update();
}

void CanvasView::zoomOut()
{
    m_model.zoomOut();
    m_zoomBar->setLabel(m_model.zoomLabel());
    update();
}

void CanvasView::resetLayout()
{
    m_model.resetLayout();
    m_zoomBar->setLabel(m_model.zoomLabel());
    update();
}

void CanvasView::selectNode(const QString& id, bool closesMenu)
{
    if (closesMenu)
        m_model.tapCard(id);
    else
        m_model.openCard(id);
    syncMenu();
    syncDrawer();
    update();
    emit selectionChanged();
}

void CanvasView::closeDrawer()
{
    m_model.closeDrawer();
    syncDrawer();
    update();
    emit selectionChanged();
}

void CanvasView::closeMenu()
{
    m_model.closeMenu();
    syncMenu();
    update();
}

void CanvasView::onRightClick(QPointF viewPoint)
{
    m_model.rightClick(viewPoint);
    syncDrawer();
    syncMenu();
    update();
    emit selectionChanged();
}

void CanvasView::nodeCreated(const QString& id, QPointF at, bool fromOpenMenu)
{
    m_model.placeCreated(id, at, fromOpenMenu);
    syncMenu();
    update();
    load([self = QPointer<CanvasView>(this), id] {
        if (!self)
            return;
        self->m_model.select(id);
        self->syncDrawer();
        self->update();
        emit self->selectionChanged();
    });
}

void CanvasView::copyToClipboard(const QString& text) { Clipboard::setText(text); }

QMenu* CanvasView::cardMenu(const QString& id)
{
    auto* menu = new Menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<CanvasNode> n = node(id);
    const QString slug = n ? n->slug() : QString();
    menu->addAction(QStringLiteral("Open"), this, [this, id] { selectNode(id, false); });
    menu->addAction(QStringLiteral("Copy slug"), this, [this, slug] { copyToClipboard(slug); });
    menu->addAction(QStringLiteral("Copy id"), this, [this, id] { copyToClipboard(id); });
    return menu;
}

void CanvasView::syncMenu()
{
    const std::optional<CanvasModel::Menu>& m = m_model.menu();
    if (!m) {
        if (m_menuWidget) {
            // The keyboard was in the menu: it comes back to the canvas, so
            // Escape next closes the drawer (of the node just created too).
            if (QWidget* f = QApplication::focusWidget(); f && (f == m_menuWidget || m_menuWidget->isAncestorOf(f)))
                setFocus(Qt::OtherFocusReason);
            m_menuWidget->deleteLater();
        }
        m_menuWidget = nullptr;
        return;
    }
    // A right click while the menu is open moves it and hands it the new
    // canvas point; its page and everything chosen on it stay.
    if (m_menuWidget) {
        if (auto* open = m_menuWidget->findChild<CreateMenuView*>()) {
            open->setAt(m->world);
            layoutOverlays();
            m_menuWidget->raise();
            update();
            return;
        }
        m_menuWidget->deleteLater();
    }
    auto* frame = new MenuFrame(this);
    // A creation closes its own menu only: one that ends after its menu was
    // closed leaves a menu opened since alone.
    auto onCreated = [self = QPointer<CanvasView>(this), menu = QPointer<QWidget>(frame)](const QString& id, QPointF at) {
        if (self)
            self->nodeCreated(id, at, menu && menu == self->m_menuWidget);
    };
    auto onClose = [self = QPointer<CanvasView>(this)] {
        if (self)
            self->closeMenu();
    };
    if (createMenuFactory())
        frame->setContent(createMenuFactory()(m_session, m_workspace, m->world, onCreated, onClose, frame));
    else
        frame->setContent(new CreateMenuView(m_session, m_workspace, m->world, onCreated, onClose, frame));
    m_menuWidget = frame;
    layoutOverlays();
    m_menuWidget->show();
    m_menuWidget->raise();
    m_menuWidget->setFocus();
}

void CanvasView::syncDrawer()
{
    const std::optional<QString>& sel = m_model.selected();
    const std::optional<CanvasNode> n = sel ? node(*sel) : std::nullopt;
    if (m_drawer && n && m_drawer->nodeId() == n->id()) {
        m_drawer->setNode(*n); // a reload hands the drawer the fresh record
        return;
    }
    // Another node (or none): the drawer of the previous one slides out.
    if (m_drawer) {
        NodeDrawer* old = m_drawer;
        m_drawer = nullptr;
        if (m_slide)
            m_slide->stop();
        auto* anim = new QVariantAnimation(old);
        anim->setDuration(180);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setStartValue(old->x());
        anim->setEndValue(width());
        connect(anim, &QVariantAnimation::valueChanged, old, [this, old](const QVariant& v) {
            old->move(v.toInt(), 0);
            update(); // the shadow moves with it
        });
        connect(anim, &QVariantAnimation::finished, old, &QObject::deleteLater);
        old->setEnabled(false);
        anim->start();
    }
    if (!n)
        return;
    auto onClose = [self = QPointer<CanvasView>(this)] {
        if (self)
            self->closeDrawer();
    };
    auto onChanged = [self = QPointer<CanvasView>(this)] {
        if (self)
            self->load();
    };
    m_drawer = new NodeDrawer(m_session, m_workspace, *n, onClose, onChanged, this);
    m_drawer->setGeometry(width(), 0, DrawerWidth, height());
    m_drawer->show();
    m_drawer->raise();
    if (m_menuWidget)
        m_menuWidget->raise();
    m_slide = new QVariantAnimation(m_drawer);
    m_slide->setDuration(180);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(width());
    m_slide->setEndValue(width() - DrawerWidth);
    connect(m_slide, &QVariantAnimation::valueChanged, m_drawer, [this, d = m_drawer.data()](const QVariant& v) {
        d->move(v.toInt(), 0);
        update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] { layoutOverlays(); });
    m_slide->start();
}

void CanvasView::mousePressEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    if (e->button() == Qt::RightButton) {
        if (const auto id = cardAt(pos))
            cardMenu(*id)->popup(e->globalPosition().toPoint());
        else
            onRightClick(pos);
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_press = Press{pos, cardAt(pos), false};
    e->accept();
}

void CanvasView::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    if (!m_press) {
        const std::optional<QString> hover = cardAt(pos);
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        return;
    }
    const QPointF t = pos - m_press->origin;
    const double distance = std::hypot(t.x(), t.y());
    if (m_press->card) {
        if (!m_press->moved && distance < CanvasModel::CardThreshold)
            return;
        m_press->moved = true;
        m_model.dragChanged(*m_press->card, t, nodeIds());
    } else {
        if (!m_press->moved && distance < CanvasModel::PanThreshold)
            return;
        m_press->moved = true;
        m_model.panChanged(t);
    }
    update();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_press) {
        e->ignore();
        return;
    }
    const Press press = *m_press;
    m_press.reset();
    if (press.moved) {
        if (press.card)
            m_model.dragEnded();
        else
            m_model.panEnded();
        update();
        return;
    }
    if (press.card) {
        selectNode(*press.card, true);
    } else {
        m_model.tapBackground();
        syncMenu();
        syncDrawer();
        update();
        emit selectionChanged();
    }
}

void CanvasView::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (m_hover) {
        m_hover.reset();
        update();
    }
}

void CanvasView::wheelEvent(QWheelEvent* e)
{
    // Ctrl + wheel is the mouse's pinch: each notch is one small pinch.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();
        return;
    }
    const double notches = e->angleDelta().y() / 120.0;
    if (notches != 0 && std::isfinite(notches)) {
        m_model.pinchChanged(std::pow(1.1, notches));
        m_model.pinchEnded();
        m_zoomBar->setLabel(m_model.zoomLabel());
        // A run of notches is one zoom: the cards are drawn scaled until the
        // wheel rests, then afresh at the zoom reached.
        m_zoomSettling = true;
        m_zoomSettle->debounce(ZoomSettleMs, [this] {
            m_zoomSettling = false;
            update();
        });
        update();
    }
    e->accept();
}

bool CanvasView::event(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::ApplicationFontChange
        || e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        m_painter->forgetAll(); // the cards are laid out and drawn afresh in the new look
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinchTotal = 1.0;
            break;
        case Qt::ZoomNativeGesture:
            // Linux reports each step's change; the model wants the total.
            m_pinchTotal *= 1.0 + g->value();
            m_model.pinchChanged(m_pinchTotal);
            m_zoomBar->setLabel(m_model.zoomLabel());
            update();
            break;
        case Qt::EndNativeGesture:
            m_model.pinchEnded();
            m_pinchTotal = 1.0;
            update(); // the cards, drawn scaled while zooming, are drawn afresh
            break;
        default:
            break;
        }
        return true;
    }
    return QWidget::event(e);
}

void CanvasView::moveKeyboardCard(int step)
{
    const qsizetype n = m_painter->nodes.size();
    if (n == 0)
        return;
    qsizetype i = m_keyCard ? m_painter->firstIndex.value(*m_keyCard, -1) : -1;
    if (i < 0)
        i = step > 0 ? 0 : n - 1;
    else
        i = (i + step + n) % n;
    m_keyCard = m_painter->nodes.at(i).id();
    update();
    PaintedItems::focusMoved(this, int(i));
}

QMenu* CanvasView::popupCardMenu(const QString& id)
{
    const std::optional<CanvasNode> n = node(id);
    if (!n)
        return nullptr;
    QMenu* menu = cardMenu(id);
    const QRectF r = cardRect(*n);
    menu->popup(mapToGlobal(r.center().toPoint()));
    return menu;
}

int CanvasView::paintedCount() const { return int(m_painter->nodes.size()) + (emptyStateShown() ? 1 : 0); }

PaintedItems::Item CanvasView::paintedItem(int index) const
{
    Item item;
    if (index >= 0 && index < m_painter->nodes.size()) {
        const CanvasNode& n = m_painter->nodes.at(index);
        item.role = QAccessible::Button;
        item.name = n.name();
        const auto st = m_stats.constFind(n.id());
        item.description = NodeCard::description(n, st == m_stats.constEnd() ? nullptr : &*st);
        item.rect = cardRect(n).toAlignedRect();
        item.actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
        item.focused = m_keyCard == n.id();
        return item;
    }
    // The empty-state line.
    item.role = QAccessible::StaticText;
    item.name = emptyTitle();
    item.description = emptyHint();
    item.rect = QRect(0, height() / 2 - 20, width(), 40);
    item.focused = m_painter->nodes.isEmpty();
    return item;
}

void CanvasView::paintedAction(int index, const QString& action)
{
    if (index < 0 || index >= m_painter->nodes.size())
        return;
    const QString id = m_painter->nodes.at(index).id();
    if (action == QAccessibleActionInterface::pressAction())
        selectNode(id, true); // what a click on the card does
    else if (action == QAccessibleActionInterface::showMenuAction())
        popupCardMenu(id);
}

void CanvasView::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    update();
    // Assistive technology hears of the card the keyboard is on, or of the
    // empty-state line.
    if (m_keyCard)
        PaintedItems::focusMoved(this, int(m_painter->firstIndex.value(*m_keyCard, 0)));
    else if (emptyStateShown())
        PaintedItems::focusMoved(this, 0);
}

void CanvasView::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    update();
}

void CanvasView::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveKeyboardCard(+1);
            e->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            moveKeyboardCard(-1);
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_keyCard && node(*m_keyCard)) {
                selectNode(*m_keyCard, true);
                e->accept();
                return;
            }
            break;
        case Qt::Key_Menu:
            if (m_keyCard && popupCardMenu(*m_keyCard)) {
                e->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    if (e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier && m_keyCard && popupCardMenu(*m_keyCard)) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (m_menuWidget) {
            closeMenu();
            e->accept();
            return;
        }
        if (m_drawer) {
            m_drawer->requestClose();
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}
