#pragma once

#include "kit/PaintedRows.h"
#include "user/tabs/previews/SCPreviewRow.h"

#include <QHash>

#include <functional>

// The previews of the PR Previews tab, painted (kit/PaintedRows): one
// SCPreviewRow per preview, a rule between rows. Each row is an item named by
// its title with its status, PR title, branch and commit as description,
// followed by its texts and the items of its actions row. A press names the
// preview the row shows at that moment and the button's key. The expiry
// badges read the app clock again every 60 s (through the timer seam), so
// the countdown moves without the tab reloading anything.
class SCPreviewRows : public PaintedRows {
    Q_OBJECT
public:
    static constexpr int RedrawMs = 60000;
    using Press = std::function<void(const SCPreview& preview, const QString& key)>;

    explicit SCPreviewRows(QWidget* parent = nullptr);

    void setOnPress(Press press) { m_press = std::move(press); }
    // Lists `rows` in order; the keyboard stays on the preview and button it was on.
    void setRows(QList<SCPreviewRow> rows);
    const QList<SCPreviewRow>& allRows() const { return m_rows; }
    const SCPreviewRow* row(qint64 prNumber) const;
    int indexOf(qint64 prNumber) const { return m_index.value(prNumber, -1); }
    // Presses a row's button as the pointer does (nothing when it is not
    // shown or is off).
    void pressButton(qint64 prNumber, const QString& key);
    // Where a row's item is, in this widget's coordinates (empty: not shown).
    QRect itemRect(qint64 prNumber, const QString& key) const;

protected:
    int rowCount() const override { return int(m_rows.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int row) const override { return m_rows.at(row).partCount(); }
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();

    QList<SCPreviewRow> m_rows;
    QHash<qint64, int> m_index;
    Press m_press;
    int m_laidOutWidth = -1;
};
