#pragma once

#include "core/records/dns/DnsRecords.h"
#include "kit/controls/Menu.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

class ActionTable;
class QAbstractButton;

// The connected accounts as rows: each row reads the account's label, " · "
// and its e-mail or name (a bounded slice of the server's text) and opens
// the account's own menu.
class DnsAccountModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DnsAccountModel(QObject* parent = nullptr);

    void setAccounts(const QList<PGCFAccount>& accounts);
    const QList<PGCFAccount>& accounts() const { return m_accounts; }
    const PGCFAccount& accountAt(int row) const { return m_accounts.at(row); }
    // The row of the account with `id` (-1: none).
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<PGCFAccount> m_accounts;
    QStringList m_titles; // each account's title, a held slice
};

// The account button's pop-up, in the order of a menu: the section
// "Cloudflare accounts" with one row per connected account, a divider, then
// "Connect another account". However many accounts there are, it costs what
// a screenful of rows does: the rows are a model in the kit's table, which
// lays out and paints only the rows in view and scrolls beyond a dozen
// (Up, Down, Home, End, Page Up and Page Down move through them). A row
// opened (a click, Return, Space, the menu key or a right click) shows that
// account's menu, which holds "Disconnect…". Escape or a click outside
// closes it; a chosen item closes it before it runs.
class DnsAccountPopup : public QFrame {
    Q_OBJECT
public:
    // Rows shown before the list scrolls inside.
    static constexpr int VisibleRows = 12;
    static constexpr int RowHeight = 26;

    // Opens under `anchor` (its right edges aligned), within the screen.
    DnsAccountPopup(const QList<PGCFAccount>& accounts, int titleWidth, QWidget* anchor);

    // The accounts changed while it is open: the rows follow, the current
    // one kept by its id.
    void setAccounts(const QList<PGCFAccount>& accounts);

    void present();

    ActionTable* list() const { return m_list; }
    DnsAccountModel* accountModel() const { return m_model; }
    QAbstractButton* connectButton() const { return m_connect; }
    // The menu of the account in `row`, opened at `globalPos` (null: no such row).
    Menu* openAccountMenu(int row, const QPoint& globalPos);
    // The account menu open now (null: none).
    Menu* accountMenu() const { return m_menu; }

signals:
    // "Disconnect…" was chosen in the menu of `account`.
    void disconnectChosen(const PGCFAccount& account);
    // "Connect another account" was chosen.
    void connectChosen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    DnsAccountModel* m_model;
    ActionTable* m_list;
    QAbstractButton* m_connect;
    QPointer<Menu> m_menu;
};
