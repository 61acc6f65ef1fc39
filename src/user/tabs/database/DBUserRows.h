#pragma once

#include "core/records/database/DBUserInfo.h"
#include "kit/ScrollRows.h"

#include <QSet>

#include <optional>

class QTimer;

// The read-only users of the Connect tab, painted in a scrolling list
// (kit/ScrollRows: only the users in view are laid out, painted and told to
// assistive technology, so a server's thousands of users cost what a
// screenful does). Each user is a rounded box: the eye symbol, the user name,
// its label and "read-only" as pills, the delete button (a spinner while it is
// being deleted); under them its connection string, masked until revealed,
// with its reveal and copy buttons. A row is an item named by the user,
// followed by its buttons "Reveal" (or "Hide"), "Copy" (when there is a
// connection string) and "Delete".
class DBUserRows : public ScrollRows {
    Q_OBJECT
public:
    enum class Button { Reveal, Copy, Delete };

    explicit DBUserRows(QWidget* parent = nullptr);

    // Lists `users` in order. The current user, the revealed ones and the
    // rows in view stay over a reload (users are known by their id).
    void setUsers(QList<DBUserInfo> users);
    const QList<DBUserInfo>& users() const { return m_users; }
    // The user being deleted (its delete button is a spinner).
    void setDeleting(const std::optional<QString>& id);

    bool isRevealed(int row) const;
    void setRevealed(int row, bool reveal);
    // The connection string as the row shows it (masked until revealed).
    QString shownConnection(int row) const;
    // The pills of a row, in order.
    QStringList pills(int row) const;
    // The buttons a row shows, in order, and what assistive technology calls them.
    QList<Button> buttons(int row) const;
    QString buttonName(int row, Button b) const;
    // Presses a row's button as the pointer does.
    void pressButton(int row, Button b);
    // The row that shows the copied mark (-1: none).
    int copiedRow() const { return m_copiedRow; }

signals:
    // Delete was pressed on a user (the owner asks first).
    void removeAsked(const DBUserInfo& user);

protected:
    int rowCount() const override { return int(m_users.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    struct Geometry;
    Geometry geometry(int row, int width) const;
    int indexOf(const QString& id) const;

    QList<DBUserInfo> m_users;
    std::optional<QString> m_deleting;
    QSet<QString> m_revealed;
    int m_copiedRow = -1;
    QTimer* m_copiedTimer = nullptr;
};
