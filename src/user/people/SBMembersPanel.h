#pragma once

#include "core/Result.h"
#include "core/paths/ApiPath.h"
#include "core/people/PeopleRules.h"
#include "core/records/Workspace.h"
#include "core/records/people/SBMembers.h"
#include "core/records/people/SBSentInvites.h"
#include "user/people/SBPeopleRows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class RequestScope;
class Call;
class QVBoxLayout;
class PGBusy;
class SBPanelFrame;
class SBPeopleRows;
class SBSolidButton;
class Session;

// The side panel of a workspace's people: the owner, the members with their
// roles, the pending invitations and the Security section with the two-factor
// requirement. It loads members and invitations side by side each time it is
// shown. Owners and admins change roles and remove members they may manage
// (by their standing in the workspace), anyone cancels a pending invitation,
// and the owner switches the requirement. Those changes belong to the session
// (they finish after the panel has closed) and update the lists in place;
// failures of a removal or cancellation go to the toast, failures of a role
// or requirement change to the banner above the list.
//
// The people and the invitations (as many as the server lists) are painted
// rows (SBPeopleRows): only the rows in view are drawn, and a change of the
// lists keeps the keyboard's row and the rows in view on their people. The
// first load shows the spinner; a later one keeps the rows in view until its
// replies are in.
class SBMembersPanel : public QWidget {
    Q_OBJECT
public:
    SBMembersPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                   std::function<void()> onInvite, QWidget* parent = nullptr);

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }
    SBSolidButton* inviteButton() const { return m_invite; }
    PeopleRules::Standing standing() const { return m_standing; }

    // --- state ---
    bool isLoading() const { return m_loading; }
    const std::optional<SBPerson>& owner() const { return m_owner; }
    const QList<SBMembers::M>& members() const { return m_members; }
    const QList<SBSentInvites::I>& sent() const { return m_sent; }
    bool require2fa() const { return m_require2fa; }
    bool isSaving2fa() const { return m_saving2fa; }
    std::optional<QString> roleSaving() const { return m_roleSaving; }
    std::optional<QString> removing() const { return m_removing; }
    std::optional<QString> cancelling() const { return m_cancelling; }
    std::optional<QString> error() const { return m_error; }

    // The frame's subtitle now.
    QString subtitle() const;
    // The explanation of the Security row now.
    QString securityText() const;
    // Whether the member row is the signed-in user.
    bool isMe(const SBPerson& p) const;
    // The rows shown now, in order (owner, members, the invitations' label,
    // invitations).
    SBPeopleRows* rows() const { return m_rows; }
    // The list's column: the banner, the labels, the rows and the Security
    // section (hidden during the first load).
    QWidget* listWidget() const { return m_body; }

    // --- actions ---
    void load();
    void changeRole(const QString& memberId, const QString& role);
    void remove(const QString& memberId);
    void cancelInvite(const QString& inviteId);
    void setRequire2fa(bool on);

private:
    void render();
    QList<SBPeopleRows::Entry> entries() const;
    QWidget* securityRow(QWidget* parent);
    void finishLoad();
    void deleteRow(const ApiPath& path, const QString& id, std::optional<QString> SBMembersPanel::*busy,
                   std::function<void(SBMembersPanel*)> drop);

    Workspace m_target;
    QPointer<Session> m_session;
    PeopleRules::Standing m_standing;

    bool m_loading = true;
    std::optional<SBPerson> m_owner;
    QList<SBMembers::M> m_members;
    QList<SBSentInvites::I> m_sent;
    bool m_require2fa = false;
    bool m_saving2fa = false;
    std::optional<QString> m_roleSaving;
    std::optional<QString> m_removing;
    std::optional<QString> m_cancelling;
    std::optional<QString> m_error;

    // One load: both replies, joined once the members reply is in; a newer
    // load or the end of this one drops late replies.
    RequestScope* m_loadScope;
    std::optional<Result<SBMembers>> m_membersReply;
    std::optional<Result<SBSentInvites>> m_invitesReply;
    QPointer<Call> m_invitesCall;

    bool m_loaded = false; // a load has ended: later loads keep the rows shown

    SBPanelFrame* m_frame;
    QWidget* m_loadingBox;
    QWidget* m_body;
    QVBoxLayout* m_bodyColumn;
    QPointer<QWidget> m_banner;
    SBPeopleRows* m_rows;
    QPointer<QWidget> m_security;
    QVBoxLayout* m_securityHolder;
    SBSolidButton* m_invite = nullptr;
};
