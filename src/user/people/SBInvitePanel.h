#pragma once

#include "user/people/SBUsernamePanel.h"

#include <QList>

class SBRadioRow;

// The side panel in which an owner or admin invites a GitHub user into the
// workspace with a role: one POST of "/projects/{slug}/invites". On success
// it names the invitee, empties the field and closes itself two seconds
// later (the pause and the late close are SBUsernamePanel's).
class SBInvitePanel : public SBUsernamePanel {
    Q_OBJECT
public:
    static constexpr int closeDelayMs = 2000;

    SBInvitePanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent = nullptr);

    const QList<SBRadioRow*>& roleRows() const { return m_rows; }

    QStringList offeredRoles() const { return m_roles; }
    QString role() const { return m_role; }
    void setRole(const QString& role);
    bool isInviting() const { return isBusy(); }

protected:
    Request request(const QString& name) const override;

private:
    QStringList m_roles;
    QString m_role = QStringLiteral("developer");
    QList<SBRadioRow*> m_rows;
};
