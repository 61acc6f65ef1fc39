#pragma once

#include "kit/PaintedRows.h"

#include <QPointer>
#include <QStringList>

class QScrollArea;

// The painted rows of a people list (the members panel's people and
// invitations, the inbox's invitations and transfers): rows drawn only
// where they are in view, inside the scroll area of the panel that holds
// them. Each row has a key (the record it shows); a change of the rows
// (a reload, a row removed or changed) keeps the keyboard's row and button
// and the rows in view on the same records. Home, End, Page Up and Page Down
// move the keyboard through the list as Up and Down do, and the list scrolls
// to keep the keyboard's row in view. Assistive technology reads the rows in
// view (and the keyboard's row wherever it is): their parts are the items,
// so a list of thousands costs what a screenful costs to read.
class PeopleRowsView : public PaintedRows {
    Q_OBJECT
public:
    explicit PeopleRowsView(QWidget* parent = nullptr);

    // The key of `row` (empty out of range).
    QString keyOf(int row) const;
    // The row of `key` (-1: none).
    int rowOfKey(const QString& key) const;
    // The scroll area the rows scroll in (none while not in one).
    QScrollArea* scroller() const;
    // Scrolls the scroll area so that the keyboard's row is in view.
    void revealCurrent();
    // The rows the scroll area shows now: first and last (-1, -1: none).
    std::pair<int, int> rowsInView() const;

    // PaintedItems: the parts of the rows in view and of the keyboard's row.
    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;
    // The item index of part `part` of `row` (-1: not exposed now).
    int itemIndex(int row, int part) const;

    // As tall as the rows; as wide as the panel makes it.
    QSize sizeHint() const override { return {200, PaintedRows::sizeHint().height()}; }

protected:
    // Takes the new rows: `keys` one a row, in order, then lays them out,
    // the keyboard's row and the rows in view kept on their records. Call it
    // after the subclass's rows changed (in place of reset()).
    void setKeys(QStringList keys);

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // The row under the pointer (-1: none).
    int hoverRow() const { return m_hover; }

private:
    void reveal();
    // The rows whose parts are items now, in order.
    QList<int> exposedRows() const;
    // The row and part of item `index` ({-1, -1}: none).
    std::pair<int, int> itemAt(int index) const;
    // Tells assistive technology the keyboard's part is the focused item.
    void announceCurrent();
    // The top of the scroll area's view in this widget's coordinates.
    int viewTop() const;
    int viewHeight() const;

    QStringList m_keys;
    int m_hover = -1;
    int m_retries = 0; // revealCurrent() looking again after the layouts
    bool m_revealPending = false;
    QPointer<QObject> m_watchedBar; // the scroll bar whose moves change the items
};
