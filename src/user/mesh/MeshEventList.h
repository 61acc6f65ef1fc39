#pragma once

#include "core/records/mesh/MeshNetwork.h"
#include "kit/PaintedRows.h"

#include <QList>

#include <optional>

// The Activity tab's rows, painted (the kit's PaintedRows): per event its
// kind's symbol in a small tile, the summary (wrapping) and the relative
// time, each row followed by a hairline. Hovering a time shows the full date.
// Rows reach assistive technology as list items.
class MeshEventList : public PaintedRows {
    Q_OBJECT
public:
    explicit MeshEventList(QWidget* parent = nullptr);

    void setEvents(const QList<PGMeshEvent>& events);
    const QList<PGMeshEvent>& events() const { return m_events; }

    // The height of the rows laid out `width` wide.
    int heightForWidth(int width) const override;

    // The tooltip shown over `pos`: the full date of the time under it.
    QString tipAt(const QPoint& pos) const { return tipAt(rowAt(pos.y()), pos); }

protected:
    int rowCount() const override { return int(m_events.size()); }
    int rowHeight(int row) const override { return heightsAt(width()).at(row); }
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int) const override { return 1; }
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int, int) override {}
    QString tipAt(int row, const QPoint& at) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowHeightAt(int row, int width) const;
    // The time of `row`, worded when first asked.
    const QString& timeText(int row) const;
    // The width every time is given: the widest a relative time or a date
    // can be, so that no time needs wording to lay the rows out.
    static int timeColumn();
    // Every row's height at `width`, measured once per width.
    const QList<int>& heightsAt(int width) const;

    QList<PGMeshEvent> m_events;
    mutable QList<std::optional<QString>> m_times;
    // A summary's width on one line, or -1 when it has lines of its own: a
    // summary that fits its line is as tall as one line, unmeasured.
    QList<int> m_oneLine;
    int m_lineHeight = 0;
    mutable int m_heightsWidth = -1;
    mutable QList<int> m_heights;
};
