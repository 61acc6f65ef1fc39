#pragma once

#include "kit/PaintedRows.h"

#include <QStringList>

class QScrollArea;

// The painted rows of a people list (the members panel's people and
// invitations, the inbox's invitations and transfers): rows drawn only
// where they are in view, inside the scroll area of the panel that holds
// them. Each row has a key (the record it shows); a change of the rows
// (a reload, a row removed or changed) keeps the keyboard's row and button
// and the rows in view on the same records. Home, End, Page Up and Page Down
// move the keyboard through the list as Up and Down do, and the list scrolls
// to keep the keyboard's row in view.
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

    // As tall as the rows; as wide as the panel makes it.
    QSize sizeHint() const override { return {200, PaintedRows::sizeHint().height()}; }

protected:
    // Takes the new rows: `keys` one a row, in order, then lays them out,
    // the keyboard's row and the rows in view kept on their records. Call it
    // after the subclass's rows changed (in place of reset()).
    void setKeys(QStringList keys);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // The row under the pointer (-1: none).
    int hoverRow() const { return m_hover; }

private:
    void reveal();
    // The top of the scroll area's view in this widget's coordinates.
    int viewTop() const;
    int viewHeight() const;

    QStringList m_keys;
    int m_hover = -1;
    int m_retries = 0; // revealCurrent() looking again after the layouts
    bool m_revealPending = false;
};
