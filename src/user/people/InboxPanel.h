#pragma once

#include "core/records/people/SBInbox.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class InboxBell;
class QScrollArea;
class QVBoxLayout;

// The bell's popover: a popup 320 px wide, as tall as its content up to
// 560 px, with the alerts (when there are any), the pending invitations
// (always) and the ownership transfers (when there are any). It draws from
// the bell's state and redraws whenever it changes; a click outside closes
// it and tells the bell.
class InboxPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int panelWidth = 320;
    static constexpr int maxHeight = 560;

    explicit InboxPanel(InboxBell* bell);

    void present();
    void dismiss();

    // The content shown now (rebuilt on every change of the bell).
    QWidget* content() const { return m_content; }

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
    QWidget* inviteCard(const SBPendingInvites::I& invite, QWidget* parent);
    QWidget* transferCard(const SBPendingTransfers::T& transfer, QWidget* parent);
    QWidget* responseButtons(bool busy, std::function<void(bool)> action, QWidget* parent);

    InboxBell* m_bell;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
};
