#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The layout and interaction state of one workspace's canvas, free of widgets:
// where each node sits, the pan and the zoom, what is selected, where the
// create menu is open, and the gestures in progress. The canvas widget feeds
// it pointer movements and paints from it; tests drive it directly.
//
// Canvas coordinates relate to view coordinates (origin top-left, y down) by
// view = canvas × scale + offset, each axis on its own.
class CanvasModel {
public:
    static constexpr double MinScale = 0.3;
    static constexpr double MaxScale = 2.0;
    static constexpr double ZoomStep = 0.1;
    static constexpr double PanThreshold = 2;  // view points before a background press becomes a pan
    static constexpr double CardThreshold = 3; // view points before a card press becomes a drag
    static constexpr double MenuAreaWidth = 340;
    static constexpr double MenuAreaHeight = 480;

    // The open create menu: where the right click happened in the view, and
    // the same place in canvas coordinates.
    struct Menu {
        QPointF screen;
        QPointF world;
    };

    explicit CanvasModel(QString slug);

    const QString& slug() const { return m_slug; }
    QString nodesKey() const; // "canvas-" + slug + "-nodes"
    QString viewKey() const;  // "canvas-" + slug + "-view"

    // --- layout ---
    const QHash<QString, QPointF>& positions() const { return m_positions; }
    QPointF offset() const { return m_offset; }
    double scale() const { return m_scale; }

    // The grid slot of the node at index i of the node list.
    static QPointF gridSlot(qsizetype index);
    // The top-left corner of a node's card in canvas coordinates: its stored
    // position, else the grid slot of its first occurrence in `order` (slot 0
    // when it is not listed).
    QPointF position(const QString& id, const QStringList& order) const;

    QPointF toCanvas(QPointF view) const;
    QPointF toView(QPointF canvas) const;

    // --- persistence (the application's user defaults) ---
    void restore();
    void savePositions() const;
    void saveView() const;
    void resetLayout();

    // --- zoom ---
    void zoomIn();  // +0.1 up to 2.0, then saves the view
    void zoomOut(); // -0.1 down to 0.3, then saves the view
    int zoomPercent() const; // scale × 100 truncated towards zero
    QString zoomLabel() const;
    // A pinch's total magnification since it began.
    void pinchChanged(double magnification);
    void pinchEnded();
    bool pinching() const { return m_zoomStart.has_value(); }

    // --- pan (translation = total pointer movement since the drag began) ---
    void panChanged(QPointF translation);
    void panEnded();
    bool panning() const { return m_panStart.has_value(); }

    // --- card drag ---
    void dragChanged(const QString& id, QPointF translation, const QStringList& order);
    void dragEnded();
    std::optional<QString> draggingId() const;

    // --- selection and the create menu ---
    const std::optional<QString>& selected() const { return m_selected; }
    const std::optional<Menu>& menu() const { return m_menu; }
    void tapCard(const QString& id);     // selects, closes the menu
    void openCard(const QString& id);    // selects, menu unchanged (context menu "Open")
    void tapBackground();                // clears both
    void rightClick(QPointF viewPoint);  // opens the menu there, clears the selection
    void closeDrawer();                  // clears the selection
    void closeMenu();                    // clears the menu
    void select(const QString& id) { m_selected = id; }
    // A node created from the menu: stored at `at` (saved), menu closed
    // unless `closesMenu` is false (the creating menu is gone already).
    void placeCreated(const QString& id, QPointF at, bool closesMenu = true);

    // Top-left corner of the create menu in a canvas of `size` for a click at p.
    static QPointF menuOrigin(QSizeF size, QPointF p);

    // Checked conversion of a double to int by truncation towards zero: values
    // that are not finite or lie outside int give the nearest bound (0 for NaN).
    static int truncToInt(double v);

private:
    QString m_slug;
    QHash<QString, QPointF> m_positions;
    QPointF m_offset;
    double m_scale = 1.0;
    std::optional<QPointF> m_panStart;
    std::optional<double> m_zoomStart;
    struct Drag {
        QString id;
        QPointF start;
    };
    std::optional<Drag> m_dragging;
    std::optional<QString> m_selected;
    std::optional<Menu> m_menu;
};
