#pragma once

#include "core/records/storage/SFStorageRecords.h"
#include "kit/ScrollRows.h"

#include <functional>

// A volume's snapshots when all of them are listed, painted in a scrolling
// list (kit/ScrollRows: only the snapshots in view are laid out, painted and
// told to assistive technology, so a volume's thousands of snapshots cost
// what a screenful does). A row shows the snapshot's state (done, failed or a
// spinner), its trigger, when it was taken, the failure's message, its size,
// and its buttons "Restore" and "Download" (a completed snapshot) and
// "Delete". A row is an item named by its trigger and date with its state and
// size as description, followed by its buttons.
class StorageSnapshotRows : public ScrollRows {
    Q_OBJECT
public:
    enum class Button { Restore, Download, Delete };
    using Press = std::function<void(Button button, const SFSnapshot& snapshot)>;

    // `busy`: the volume's snapshot action runs (Restore is off).
    StorageSnapshotRows(QList<SFSnapshot> snapshots, bool busy, Press press, QWidget* parent = nullptr);

    const QList<SFSnapshot>& snapshots() const { return m_snaps; }
    QList<Button> buttons(int row) const;
    static QString buttonName(Button b);
    // Presses a row's button as the pointer does (nothing when it is not shown or is off).
    void pressButton(int row, Button b);

protected:
    int rowCount() const override { return int(m_snaps.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    struct Geometry;
    Geometry geometry(int row, int width) const;

    QList<SFSnapshot> m_snaps;
    bool m_busy;
    Press m_press;
};
