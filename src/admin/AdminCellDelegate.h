#pragma once

#include "core/admin/AdminRows.h"

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

// Draws one cell of an AdminTable from its Admin::Cell: lines of plain text
// (elided, never read as markup), a capsule tag, an icon, a secondary button
// or a menu button, over the row's hairline and, for the chosen row, the
// raised colour.
class AdminCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AdminCellDelegate(QObject* parent = nullptr);

    static constexpr int PadX = 5;
    static constexpr int PadY = 7;

    static QColor color(Admin::Tone tone, const QString& word = {});
    static QFont font(const Admin::Line& line);
    // The width the cell needs for its content, padding included.
    static int naturalWidth(const Admin::Cell& cell);
    // The height of the cell's content, without padding, when its text has
    // `width` px (lines that wrap take one line each while it is unknown).
    static int contentHeight(const Admin::Cell& cell, int width = -1);
    // The lines a text shows at `width` px: one, elided; or, for a line that
    // wraps, at most its maxLines, the last elided when the text goes on.
    static QStringList shownLines(const Admin::Line& line, int width, Qt::TextElideMode mode = Qt::ElideRight);
    // Whether any line of the rows wraps (their height then follows the width).
    static bool wraps(const Admin::Cell& cell);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
