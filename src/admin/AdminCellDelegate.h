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
    // The kit's cell for `cell` (a fixed width is its text's box: the
    // padding comes on top; a tag beside the first line is drawn apart).
    static Cell kitCell(const Admin::Cell& cell);
    // Paints `cell` into `rect`, with its tag beside its first line; line
    // `hiddenLine` keeps its place but is not drawn.
    static void paintAdminCell(QPainter* p, const QRect& rect, const Admin::Cell& cell, int hiddenLine = -1);
    // Line `line` of the cell at `index` is drawn by a label laid over it
    // (an invalid index: none).
    void setHiddenLine(const QModelIndex& index, int line)
    {
        m_hidden = index;
        m_hiddenLine = line;
    }
    // Where the tag of `cell` is drawn in `rect` (null: none), and the first
    // line's text as shown beside it.
    static QRect tagRect(const QRect& rect, const Admin::Cell& cell, QString* shownFirst = nullptr);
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

private:
    QPersistentModelIndex m_hidden;
    int m_hiddenLine = -1;
};
