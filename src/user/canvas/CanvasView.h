#pragma once

#include "core/Loader.h"
#include "core/canvas/CanvasModel.h"
#include "core/paths/ApiPath.h"
#include "core/records/CanvasNode.h"
#include "core/records/ContainerStat.h"
#include "core/records/DatabaseItem.h"
#include "core/records/ServiceItem.h"
#include "core/records/Workspace.h"
#include "kit/PaintedItems.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Session;
class CanvasHeader;
class CanvasPainter;
class NodeDrawer;
class Poller;
class RequestScope;
class ZoomBar;
class Label;
class QMenu;
class QPainter;
class QShortcut;
class QTimer;
class QVariantAnimation;

// The Projects pane: the canvas of one workspace. Every service and database
// is a card on a pannable, zoomable surface with its live container load; a
// click opens the node's drawer, a right click on the empty surface opens the
// create menu there. Built once per workspace (the shell rebuilds it when the
// selected workspace's slug changes), so its state starts afresh.
// From the keyboard the arrow keys walk the cards, Return or Space opens one
// and the menu key (or Shift+F10) opens its menu; assistive technology sees
// every card and the empty-state line as children of the canvas.
class CanvasView : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr double CardWidth = 280;
    static constexpr int DrawerWidth = 600;
    static constexpr int StatsIntervalMs = 10000;
    // Quiet time after a wheel zoom before the cards are drawn afresh.
    static constexpr int ZoomSettleMs = 150;

    CanvasView(Session* session, const Workspace& workspace, QWidget* parent = nullptr);
    ~CanvasView() override;

    const Workspace& workspace() const { return m_workspace; }
    // The same workspace's fresh record (a rename keeps the slug, so the view
    // stays): the header, the empty line and the open drawer follow it.
    void setWorkspace(const Workspace& workspace);
    CanvasModel& model() { return m_model; }
    const CanvasModel& model() const { return m_model; }

    // --- data (loaded lists, live figures) ---
    // All services, then all databases, in the server's order.
    QList<CanvasNode> nodes() const;
    QStringList nodeIds() const;
    std::optional<CanvasNode> node(const QString& id) const;
    QPointF position(const CanvasNode& node) const;
    const QHash<QString, ContainerStat>& stats() const { return m_stats; }
    Loader<ServiceList>* servicesLoader() const { return m_services; }
    Loader<DatabaseList>* databasesLoader() const { return m_databases; }

    // Reloads both lists at once; `done` runs when both have finished.
    void load(std::function<void()> done = {});
    // Fetches both stats lists at once and replaces the map when both are in.
    void loadStats(std::function<void()> done = {});
    // The header's refresh: the lists, then one stats pass.
    void refresh();

    // The request paths.
    ApiPath servicesPath() const;
    ApiPath databasesPath() const;
    ApiPath serviceStatsPath() const;
    ApiPath databaseStatsPath() const;

    // --- interaction entry points (the widget's pointer handling uses them) ---
    // The topmost card under a view point (inside its rounded outline).
    std::optional<QString> cardAt(QPointF viewPoint) const;
    // The card's rectangle in view coordinates.
    QRectF cardRect(const CanvasNode& node) const;
    // The card of the node at `index` of the list as last built.
    QRectF cardRectAt(qsizetype index) const;
    void zoomIn();
    void zoomOut();
    void resetLayout();
    void onRightClick(QPointF viewPoint);
    // The create menu reported a node: store it at `at`, reload, then select
    // it. A creation whose menu has closed since (`fromOpenMenu` false)
    // leaves the menu open now alone.
    void nodeCreated(const QString& id, QPointF at, bool fromOpenMenu = true);
    void closeMenu();
    void closeDrawer();
    void selectNode(const QString& id, bool closeMenu);
    void copyToClipboard(const QString& text);

    // --- what is shown ---
    NodeDrawer* drawer() const;
    QWidget* createMenu() const { return m_menuWidget; }
    CanvasHeader* header() const { return m_header; }
    ZoomBar* zoomBar() const { return m_zoomBar; }
    QShortcut* refreshShortcut() const { return m_refreshShortcut; }
    bool emptyStateShown() const;
    QString emptyTitle() const;
    static QString emptyHint();
    // The card context menu's actions for a node ("Open", "Copy slug", "Copy id").
    QMenu* cardMenu(const QString& id);

    // The card the keyboard is on (none until an arrow key is pressed).
    const std::optional<QString>& keyboardCard() const { return m_keyCard; }
    // Moves the keyboard to the next (+1) or previous (-1) card.
    void moveKeyboardCard(int step);
    // Opens the card menu of `id` under its card (the menu key's way).
    QMenu* popupCardMenu(const QString& id);

    // Assistive technology: the cards in list order, then the empty-state
    // line while it shows.
    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

    // Card height (all cards share it).
    static double cardHeight();

    // Paints the whole canvas (background, cards, empty state) into `p` for an
    // area of `size`; what paintEvent draws below the child widgets.
    void paintCanvas(QPainter& p, const QRect& clip) const;

    // Creates the create menu shown at the clicked point; without a factory
    // the canvas shows the create menu (CreateMenuView).
    using CreateMenuFactory = std::function<QWidget*(Session* session, const Workspace& workspace, QPointF at,
                                                     std::function<void(const QString&, QPointF)> onCreated,
                                                     std::function<void()> onClose, QWidget* parent)>;
    static void setCreateMenuFactory(CreateMenuFactory factory);

signals:
    void nodesChanged();
    void statsChanged();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void startTask();
    void syncDrawer();
    void syncMenu();
    void layoutOverlays();
    void onDataChanged();
    void tick();

    Session* m_session;
    Workspace m_workspace;
    CanvasModel m_model;
    Loader<ServiceList>* m_services;
    Loader<DatabaseList>* m_databases;
    QHash<QString, ContainerStat> m_stats;

    CanvasHeader* m_header = nullptr;
    ZoomBar* m_zoomBar = nullptr;
    QPointer<NodeDrawer> m_drawer;
    QPointer<QWidget> m_menuWidget;
    QPointer<QVariantAnimation> m_slide;
    CanvasPainter* m_painter;

    // The task bound to the view's time on screen: restore, load, stats loop.
    bool m_taskRunning = false;
    Poller* m_statsPoller = nullptr;

    // A press in progress: where it began and what it began on.
    struct Press {
        QPointF origin;
        std::optional<QString> card;
        bool moved = false;
    };
    std::optional<Press> m_press;
    std::optional<QString> m_hover;
    std::optional<QString> m_keyCard;
    QTimer* m_ticker = nullptr;
    QShortcut* m_refreshShortcut = nullptr;
    double m_pinchTotal = 1.0;
    // A wheel zoom runs: the cards are drawn scaled until it rests.
    bool m_zoomSettling = false;
    RequestScope* m_zoomSettle = nullptr; // the wheel's rest: the one debounce

};
