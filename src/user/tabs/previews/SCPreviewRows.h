#pragma once

#include "kit/ScrollRows.h"
#include "user/tabs/previews/SCPreviewRow.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <unordered_map>

class PreviewRows;

// The previews of the PR Previews tab, painted (kit/ScrollRows) from the
// tab's PreviewRows model: one SCPreviewRow per preview, a rule between
// rows. Only the rows in view are built, painted and read aloud: a row's
// height comes from what its shape depends on (its buttons, whether it has a
// PR title and a commit, its expiry text), measured once per shape. Each row
// is an item named by its title with its status, PR title, branch and commit
// as description, followed by its texts and the items of its actions row. A
// press names the preview the row shows at that moment and the button's key.
// The expiry badges read the app clock again every 60 s (through the timer
// seam), so the countdown moves without the tab reloading anything.
class SCPreviewRows : public ScrollRows {
    Q_OBJECT
public:
    static constexpr int RedrawMs = 60000;
    using Press = std::function<void(const SCPreview& preview, const QString& key)>;

    explicit SCPreviewRows(PreviewRows* model, QWidget* parent = nullptr);

    void setOnPress(Press press) { m_press = std::move(press); }
    // The PR numbers whose own action runs (their acting buttons are off).
    void setBusy(const QSet<qint64>& busy);
    // The row of a preview as it is drawn now (built when asked; nullptr:
    // not listed). It lives until the rows change.
    const SCPreviewRow* row(qint64 prNumber) const;
    int indexOf(qint64 prNumber) const;
    // How many rows are built now (those in view, and those asked for).
    int builtRows() const { return int(m_built.size()); }
    // Presses a row's button as the pointer does (nothing when it is not
    // shown or is off).
    void pressButton(qint64 prNumber, const QString& key);
    // Where a row's item is, in the viewport's coordinates (empty: not listed).
    QRect itemRect(qint64 prNumber, const QString& key) const;

protected:
    int rowCount() const override;
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    void tick();
    const SCPreviewRow& built(int row) const;
    void forget();

    PreviewRows* m_model;
    QSet<qint64> m_busy;
    QDateTime m_now;
    Press m_press;
    // Node-based: a row handed out stays where it is while others are built.
    mutable std::unordered_map<int, SCPreviewRow> m_built;
    // Row heights by shape, at m_heightsWidth.
    mutable QHash<QString, int> m_heights;
    mutable int m_heightsWidth = -1;
};
