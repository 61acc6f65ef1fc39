#pragma once

#include "core/records/Workspace.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class SBField;
class SBNote;
class SBPanelFrame;
class SBRadioRow;
class SBSolidButton;
class SBTextButton;
class Session;

// The side panel in which an owner or admin invites a GitHub user into the
// workspace with a role: one POST of "/projects/{slug}/invites". On success
// it names the invitee, empties the field and closes itself two seconds
// later. The request and the pause belong to the session, so they finish
// when the panel has gone; the late close then only acts while this panel is
// still the one shown (it never closes a panel the user opened meanwhile).
class SBInvitePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;
    static constexpr int closeDelayMs = 2000;

    SBInvitePanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent = nullptr);

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }
    SBField* field() const { return m_field; }
    SBSolidButton* sendButton() const { return m_send; }
    SBTextButton* cancelButton() const { return m_cancel; }
    const QList<SBRadioRow*>& roleRows() const { return m_rows; }

    QStringList offeredRoles() const { return m_roles; }
    QString role() const { return m_role; }
    void setRole(const QString& role);
    QString trimmedName() const;
    bool isInviting() const { return m_inviting; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> success() const { return m_success; }

    // Sends the invitation (the button; Return when the name is not blank).
    void send();

private:
    void close();
    void refresh();
    void setNotes(std::optional<QString> error, std::optional<QString> success);

    Workspace m_target;
    QPointer<Session> m_session;
    std::function<void()> m_onClose;
    QStringList m_roles;
    QString m_role = QStringLiteral("developer");
    bool m_inviting = false;
    bool m_closeAsked = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;

    SBPanelFrame* m_frame;
    QVBoxLayout* m_body;
    SBField* m_field;
    SBNote* m_errorNote;
    SBNote* m_successNote;
    QList<SBRadioRow*> m_rows;
    SBSolidButton* m_send;
    SBTextButton* m_cancel;
};
