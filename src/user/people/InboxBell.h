#pragma once

#include "core/records/people/SBInbox.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class InboxPanel;
class Nav;
class Poller;
class Session;

// The inbox bell of the account box. While it is on screen it reads, every
// 60 seconds and each time its panel opens, the invitations and ownership
// transfers waiting for the user, the unread count and the latest 20 alerts
// (four requests side by side, applied together), and shows the sum of the
// two lists and the unread count as a badge. Its panel answers invitations
// and transfers, opens alerts (marking them read, switching workspace and
// following their link) and marks every alert read.
//
// Failure rules of a fetch: a failed invitations or transfers read empties
// that list; the alerts and the unread count change only when both of their
// reads succeeded. Nothing is shown to the user.
class InboxBell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int PollMs = 60000;
    // The most alerts the bell keeps (and asks for).
    static constexpr int AlertsKept = 20;

    InboxBell(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~InboxBell() override;

    // --- state ---
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    bool isHovered() const { return m_hover; }
    const QList<SBPendingInvites::I>& invites() const { return m_invites; }
    const QList<SBPendingTransfers::T>& transfers() const { return m_transfers; }
    const QList<SBInboxItem>& inbox() const { return m_inbox; }
    qint64 unread() const { return m_unread; }
    std::optional<QString> respondingInvite() const { return m_respondingInvite; }
    std::optional<QString> respondingTransfer() const { return m_respondingTransfer; }

    // invites + transfers + unread.
    qint64 total() const;
    std::optional<QString> badge() const;
    InboxPanel* panel() const { return m_panel; }
    Nav* nav() const;

    // --- work ---
    // Runs the four reads and applies them once all are in; `done` runs then.
    void fetch(std::function<void()> done = {});
    void respondInvite(const QString& id, bool accept);
    void respondTransfer(const QString& id, bool accept);
    void openAlert(const SBInboxItem& item);
    void markAllRead();

    QSize sizeHint() const override { return {31, 31}; }

signals:
    // Anything the bell or its panel draws from changed.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void refresh();
    // `id` by value: the change it makes redraws the panel, whose cards may hold the caller's.
    void respond(bool transfer, QString id, bool accept);
    void markRead(const QJsonObject& body);

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Poller* m_poller;
    InboxPanel* m_panel = nullptr;

    bool m_open = false;
    bool m_hover = false;
    QList<SBPendingInvites::I> m_invites;
    QList<SBPendingTransfers::T> m_transfers;
    QList<SBInboxItem> m_inbox;
    qint64 m_unread = 0;
    std::optional<QString> m_respondingInvite;
    std::optional<QString> m_respondingTransfer;
};
