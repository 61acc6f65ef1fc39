#pragma once

#include "core/records/people/SBInbox.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class InboxBell;
class InboxCards;
class QScrollArea;
class QVBoxLayout;

// The bell's popover: a popup 320 px wide, as tall as its content up to
// 560 px, with the alerts (when there are any), the pending invitations
// (always) and the ownership transfers (when there are any). It draws from
// the bell's state and redraws whenever it changes; a click outside closes
// it and tells the bell. The invitations and the transfers (as many as the
// server lists) are painted cards (InboxCards) drawn only where in view; a
// change keeps the keyboard's card and the cards in view on their entries.
class InboxPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int panelWidth = 320;
    static constexpr int maxHeight = 560;

    explicit InboxPanel(InboxBell* bell);

    void present();
    void dismiss();

    // The content shown now.
    QWidget* content() const { return m_content; }
    InboxCards* inviteCards() const { return m_invites; }
    InboxCards* transferCards() const { return m_transfers; }

    // A section heading: the title in capitals, then `accessory` at the right,
    // and a rule under them.
    static QWidget* heading(const QString& title, QWidget* accessory, QWidget* parent);

protected:
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void place();
    QWidget* alertRow(const SBInboxItem& item, QWidget* parent);
    QWidget* alertsSection();

    InboxBell* m_bell;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
    QVBoxLayout* m_column = nullptr;
    // Rebuilt on each change (at most 20 alerts): the alerts section and the
    // "No pending invites" line.
    QPointer<QWidget> m_alerts;
    QPointer<QWidget> m_noInvites;
    InboxCards* m_invites = nullptr;
    QWidget* m_transfersBox = nullptr;
    InboxCards* m_transfers = nullptr;
};
