#pragma once

#include "admin/AdminKit.h"

#include <QPointer>
#include <QWidget>

class AdminTable;
class Card;
class PGSegmented;
class QMenu;
class QVBoxLayout;
class Screen;
class Session;
class WatchlistModel;

// The watchlist pane: the flags of one review status (the filter shows each
// status with its count), each with its evidence, the customer behind it
// and a "Mark as" menu that moves it to another status on the server.
class WatchlistView : public QWidget {
    Q_OBJECT
public:
    WatchlistView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent = nullptr);

    WatchlistModel* model() const { return m_model; }
    Screen* screen() const { return m_screen; }
    PGSegmented* filter() const { return m_filter; }
    AdminTable* table() const { return m_table; }
    Card* emptyCard() const { return m_empty; }

    // The "Mark as" menu of a row (its owner is the view; it closes on its own).
    QMenu* menuFor(int row);

private:
    void showModel();
    void rebuildFilter();

    AdminKit::OpenCustomer m_open;
    WatchlistModel* m_model;
    Screen* m_screen;
    QVBoxLayout* m_filterBox = nullptr;
    PGSegmented* m_filter = nullptr;
    Card* m_empty = nullptr;
    Card* m_listCard = nullptr;
    AdminTable* m_table = nullptr;
};
