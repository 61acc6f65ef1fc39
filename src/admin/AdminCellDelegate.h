#pragma once

#include "core/admin/AdminRows.h"
#include "kit/TableCells.h"

#include <QColor>
#include <QFont>

// Draws one cell of an AdminTable from its Admin::Cell through the kit's
// cells (text lines, a capsule tag, an icon, a secondary button or a menu
// button), over the row's hairline and, for the chosen row, the raised
// colour.
class AdminCellDelegate : public TableCells {
    Q_OBJECT
public:
    explicit AdminCellDelegate(QObject* parent = nullptr);

    static QColor color(Admin::Tone tone, const QString& word = {});
    static QFont font(const Admin::Line& line);
    // The kit's cell for `cell`.
    static Cell kitCell(const Admin::Cell& cell);
    // The width the cell needs for its content, padding included.
    static int naturalWidth(const Admin::Cell& cell) { return TableCells::naturalWidth(kitCell(cell)); }
    // The height of the cell's content, without padding, when its text has
    // `width` px (lines that wrap take one line each while it is unknown).
    static int contentHeight(const Admin::Cell& cell, int width = -1)
    {
        return TableCells::contentHeight(kitCell(cell), width);
    }
    // The kit's line for `line`, and the lines it shows at `width` px.
    static Line kitLine(const Admin::Line& line);
    static QStringList shownLines(const Admin::Line& line, int width, Qt::TextElideMode mode = Qt::ElideRight)
    {
        return TableCells::shownLines(kitLine(line), width, mode);
    }
    static bool wraps(const Admin::Cell& cell) { return TableCells::wraps(kitCell(cell)); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
