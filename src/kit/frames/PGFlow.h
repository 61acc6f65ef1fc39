#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// Lays its items out left to right in rows, wrapping to a new row when the
// next item would pass the right edge. Every item keeps its size hint; rows
// and items align to the top left; `spacing` is the gap both between items
// and between rows unless a separate line spacing is given. An item wider
// than the row stands alone on its row (and reaches past the edge); the next
// item starts a new row.
class PGFlow : public QLayout {
    Q_OBJECT
public:
    explicit PGFlow(int spacing, QWidget* parent = nullptr);
    // `spacing` between items of a row, `lineSpacing` between rows.
    PGFlow(int spacing, int lineSpacing, QWidget* parent);
    ~PGFlow() override;

    // The size the items need within `width` (none: no limit, one row).
    // A negative `lineSpacing` means the same as `spacing`.
    static QSize measure(const QList<QSize>& items, std::optional<int> width, int spacing, int lineSpacing = -1);
    // Where each item goes inside `bounds`.
    static QList<QRect> place(const QList<QSize>& items, const QRect& bounds, int spacing, int lineSpacing = -1);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    int spacing() const override { return m_spacing; }
    void setSpacing(int spacing) override;
    int lineSpacing() const { return m_lineSpacing < 0 ? m_spacing : m_lineSpacing; }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> itemSizes() const;
    QList<QLayoutItem*> visibleItems() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
    int m_lineSpacing = -1;
};
