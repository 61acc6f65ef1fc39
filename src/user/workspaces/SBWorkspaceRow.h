#pragma once

#include "user/workspaces/WorkspaceRowsModel.h"

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws one line of the switcher's workspace list. A workspace row is the
// choose area (avatar, name, role line, a check mark on the current one),
// the pin button and the delete (owned) or leave button. Hover state comes
// from the list, which also turns presses into the row's actions.
class SBWorkspaceRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class HitZone { None, Choose, Pin, Trailing };

    static constexpr int rowHeight = 42;
    static constexpr int gap = 1;      // space between lines
    static constexpr int sideInset = 10; // the list's inset on the left and right
    static constexpr int button = 30;

    SBWorkspaceRow(WorkspaceRowsModel* model, QAbstractItemView* view);

    // Hover: the row under the pointer and the part of it.
    void setHover(int row, HitZone part);
    int hoverRow() const { return m_hoverRow; }
    HitZone hoverPart() const { return m_hoverPart; }

    // Geometry inside a line's rectangle.
    static QRect rowRect(const QRect& itemRect);
    static QRect pinRect(const QRect& itemRect);
    static QRect trailingRect(const QRect& itemRect);
    static QRect chooseRect(const QRect& itemRect);
    static HitZone partAt(const QRect& itemRect, const QPoint& pos);

    // What a row's buttons show.
    static QString pinSymbol(bool pinned) { return pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin.slash"); }
    static QString pinHelp(bool pinned);
    static QString trailingSymbol(const Workspace& w);
    static QString trailingHelp(const Workspace& w);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The height of a line at a given list width.
    int heightFor(const WorkspaceRowsModel::Entry& e, int width) const;

private:
    void paintRow(QPainter* p, const QRect& r, const WorkspaceRowsModel::Entry& e, bool hover) const;

    WorkspaceRowsModel* m_model;
    QPointer<QAbstractItemView> m_view;
    int m_hoverRow = -1;
    HitZone m_hoverPart = HitZone::None;
};
