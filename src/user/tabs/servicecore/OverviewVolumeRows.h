#pragma once

#include "core/records/servicecore/SCVolume.h"
#include "kit/ScrollRows.h"

#include <QHash>
#include <QList>
#include <QString>

// The volumes of the Overview's storage cell, painted in a short scrolling
// list (kit/ScrollRows: only the volumes in view are laid out, painted and
// told to assistive technology). A row reads the volume's name (its id when
// it has none), and on the right the space it uses of its size, "…" while
// its usage is being asked, or its status when it is not active (only active
// volumes are measured). The tab asks the usage of the volumes in view as
// they come into view (rowsMoved()).
class OverviewVolumeRows : public ScrollRows {
    Q_OBJECT
public:
    static constexpr int RowH = 22;
    static constexpr int RowsShown = 5; // rows before the list scrolls inside

    explicit OverviewVolumeRows(QWidget* parent = nullptr);

    // Lists `volumes` (nothing is laid out again when the ids, sizes and
    // statuses are those shown already).
    void setVolumes(const QList<SCVolume>& volumes);
    const QList<SCVolume>& volumes() const { return m_volumes; }
    // The usage known per volume id; repaints the rows in view.
    void setUsage(const QHash<QString, double>* usage);
    void usageChanged();

    // What row `row` shows on its right.
    QString valueText(int row) const;
    // The first and the last row in view (last < first: none, as while the
    // list is hidden or has no height yet).
    std::pair<int, int> volumesInView() const;

signals:
    // Other volumes may be in view (scrolled, resized, shown, listed anew).
    void inViewChanged();

protected:
    int rowCount() const override { return int(m_volumes.size()); }
    int rowHeight(int) const override { return RowH; }
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int, int) override {}
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString nameOf(int row) const;

    QList<SCVolume> m_volumes;
    const QHash<QString, double>* m_usage = nullptr;
};
