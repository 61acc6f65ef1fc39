#pragma once

#include "user/tabs/storage/StorageVolumeCard.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

class StorageModel;

// The volumes of the Storage tab as a list view over the model's volumes:
// only the volumes in view have a card (StorageVolumeCard, with every
// button, field and name a card has), laid out in a scrolling viewport, so
// five thousand volumes cost what a screenful does. A card's height comes
// from what its shape depends on (its blocks, its snapshot rows), measured
// once per shape and width. The list grows with its volumes up to
// setMaxVisibleHeight() and scrolls inside beyond that.
//
// The current volume is the one whose card has the keyboard; Up and Down
// (outside a card's fields), Home, End, Page Up and Page Down move it and
// bring it into view. A refresh keeps the current volume, the control the
// keyboard was on and the volumes in view where they were. Volumes coming
// into view have their usage and snapshots read (StorageModel::detailsFor).
class StorageVolumeList : public QAbstractScrollArea {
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

signals:
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QString shapeOf(int row) const;
    int heightOf(int row, int width);
    void layOut();
    void place();
    void updateRange();
    int rowAtY(int y) const;
    void focusChanged(QWidget* now);

    StorageModel* m;
    StorageVolumeCard::Actions m_actions;
    QStringList m_ids; // the volumes' ids as laid out, to find them again over a reload
    QList<int> m_tops{0}; // count() + 1 entries: each volume's top, then the bottom (spacing included)
    QHash<QString, int> m_heights; // by shape, at m_heightsWidth
    int m_heightsWidth = -1;
    QHash<int, QPointer<StorageVolumeCard>> m_cards; // by row, those in view
    int m_current = -1;
    int m_maxVisible = 640;
    bool m_settingScroll = false;
};
