#pragma once

#include "user/tabs/storage/StorageVolumeCard.h"

#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

class StorageModel;
class StorageVolumeRows;

// The volumes of the Storage tab as a list view over the model's volumes:
// only the volumes in view have a card (StorageVolumeCard, with every
// button, field and name a card has), laid out in a scrolling viewport, so
// five thousand volumes cost what a screenful does. A card's height comes
// from what its shape depends on (its blocks, its snapshot rows), measured
// once per shape and width. A few volumes are laid out whole; with more, the
// list grows up to setMaxVisibleHeight() and scrolls inside beyond that.
//
// The current volume is the one whose card has the keyboard; Up and Down
// (outside a card's fields), Home, End, Page Up and Page Down move it and
// bring it into view. A refresh keeps the current volume, the control the
// keyboard was on and the volumes in view where they were. Volumes coming
// into view have their usage and snapshots read (StorageModel::detailsFor).
// The view's item model has a row per volume, named by the volume.
class StorageVolumeList : public QAbstractItemView {
    Q_OBJECT
public:
    StorageVolumeList(StorageModel* model, StorageVolumeCard::Actions actions, QWidget* parent = nullptr);

    // Builds the cards in view again from the model (volumes, usage,
    // snapshots, busy states), keeping the current volume and the scroll.
    void refresh();

    int count() const { return int(m_tops.size()) - 1; }
    // The cards built now, top to bottom (those in view).
    QList<StorageVolumeCard*> cards() const;
    // The card of volume `row` when it is built (nullptr: not in view).
    StorageVolumeCard* cardAt(int row) const;
    // The first and the last volume in view (last < first: none).
    std::pair<int, int> rowsInView() const;
    int currentRow() const { return m_current; }
    // Makes `row` current, scrolls it whole into view and gives its card's
    // first control the keyboard.
    void setCurrentRow(int row);
    void scrollToRow(int row);
    QRect rowRect(int row) const; // viewport coordinates

    void setMaxVisibleHeight(int px);
    int contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.last(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // QAbstractItemView: the volumes' rows, as laid out.
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

signals:
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }

private:
    // What a card's height depends on besides the width: its blocks and its
    // snapshot rows.
    qint64 shapeOf(int row) const;
    int heightOf(int row, int width);
    void layOut();
    void place();
    void updateRange();
    int rowAtY(int y) const;
    void focusChanged(QWidget* now);

    // What a card shows of the model: a card whose state is unchanged is
    // kept over a refresh (with its focus, its hover and what it was doing).
    struct CardState {
        SFVolume volume;
        std::optional<SFVolumeUsage> usage;
        QList<SFSnapshot> snaps;
        bool busy = false;
        bool snapBusy = false;
        bool expanded = false;
        bool revealed = false;
        std::optional<QString> password;
        bool operator==(const CardState&) const = default;
    };
    CardState stateOf(int row) const;
    void dropSpares();

    StorageModel* m;
    StorageVolumeRows* m_rows;
    StorageVolumeCard::Actions m_actions;
    QHash<int, CardState> m_states; // by row, as m_cards
    // Cards of the last refresh by volume id, until place() takes them back.
    QHash<QString, std::pair<QPointer<StorageVolumeCard>, CardState>> m_spare;
    QStringList m_ids; // the volumes' ids as laid out, to find them again over a reload
    QList<int> m_tops{0}; // count() + 1 entries: each volume's top, then the bottom (spacing included)
    QHash<qint64, int> m_heights; // by shape, at m_heightsWidth
    int m_heightsWidth = -1;
    QHash<int, QPointer<StorageVolumeCard>> m_cards; // by row, those in view
    int m_current = -1;
    int m_maxVisible = 720;
    bool m_settingScroll = false;
};
