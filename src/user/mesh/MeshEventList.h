#pragma once

#include "core/records/mesh/MeshNetwork.h"
#include "kit/PaintedItems.h"

#include <QList>
#include <QWidget>

// The Activity tab's rows, painted: per event its kind's symbol in a small
// tile, the summary (wrapping) and the relative time, each row followed by a
// hairline. Hovering a time shows the full date. Rows reach assistive
// technology as list items (kit/PaintedItems).
class MeshEventList : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit MeshEventList(QWidget* parent = nullptr);

    void setEvents(const QList<PGMeshEvent>& events);
    const QList<PGMeshEvent>& events() const { return m_events; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The rectangle of row `index` at the current width.
    QRect rowRect(int index) const;
    // The tooltip shown over `pos`: the full date of the time under it.
    QString tipAt(const QPoint& pos) const;

    int paintedCount() const override { return int(m_events.size()); }
    Item paintedItem(int index) const override;
    void paintedAction(int, const QString&) override {}

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        int top;
        int height;
        int timeWidth;
    };
    void layoutRows(int width) const;

    QList<PGMeshEvent> m_events;
    QStringList m_times;
    mutable QList<Geometry> m_rows;
    mutable int m_laidOutWidth = -1;
};
