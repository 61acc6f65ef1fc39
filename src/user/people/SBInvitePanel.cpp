/*
 * Builds the invite form and turns a username and a chosen role into one request. The constructor
 * makes one radio row for each role PeopleRules offers for the workspace and hands the finished
 * content to finish(). A click on a row goes through setRole(), and request() reads the role from
 * m_role, not from the rows.
 */
#include "user/people/SBInvitePanel.h"

#include "core/API.h"
#include "core/paths/PeoplePaths.h"
#include "core/people/PeopleRules.h"
#include "core/records/people/SBSentInvites.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/panel/SBLabel.h"
#include "user/people/SBRadioRow.h"

#include <QVBoxLayout>

SBInvitePanel::SBInvitePanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent)
    : SBUsernamePanel(target, session, std::move(onClose), closeDelayMs, parent),
      m_roles(PeopleRules::inviteRoles(target))
{
    // The role rows reach 8 px further to each side than the rest.
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(8, 16, 8, 16);
    outer->setSpacing(8);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(8);
    outer->addLayout(body);
    addField(body, content, QStringLiteral("GitHub username"), Theme::alpha(Theme::white(), 0.2));
    body->addSpacing(14);
    body->addWidget(new SBLabel(QStringLiteral("Role"), content));

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const QString& r : m_roles) {
        // `r` is copied into the click handler, because the loop variable is gone by the time a
        // row is clicked.
        auto* row = new SBRadioRow(PeopleRules::labelOr(r), PeopleRules::hintOr(r), r == m_role, content);
        connect(row, &QAbstractButton::clicked, this, [this, r] { setRole(r); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    outer->addLayout(rows);

    finish(content, QStringLiteral("Invite member"), QStringLiteral("Send invite"), QStringLiteral("person.badge.plus"),
           Theme::brand());
}

void SBInvitePanel::setRole(const QString& role)
{
    m_role = role;
    // Rows were appended in the order of m_roles, so index i means the same role in both lists; a
    // change to one order must be made to the other.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setOn(m_roles.at(i) == role);
}

SBUsernamePanel::Request SBInvitePanel::request(const QString& name) const
{
    const ApiPath path = PeoplePaths::invites(target().slug);
    const QString role = m_role;
    // The reader of the reply holds copies of the name and role, so choosing another row while the
    // request runs does not change the message.
    return {path,
            QJsonObject{{QStringLiteral("githubUsername"), name}, {QStringLiteral("role"), role}},
            QStringLiteral("Failed to send invite"),
            [path, name, role](const HttpResult& r) -> Result<QString> {
                const Result<SBInviteSent> out = API::decode<SBInviteSent>(path, r);
                if (!out.ok())
                    return out.error();
                // The typed name stands in when the reply gives none: "octocat" then reads "Invite
                // sent to octocat as ...".
                QString invitee = name;
                if (out->invite && out->invite->invitee && out->invite->invitee->name)
                    invitee = *out->invite->invitee->name;
                return QStringLiteral("Invite sent to ") + invitee + QStringLiteral(" as ") + PeopleRules::labelOr(role)
                       + QLatin1Char('.');
            }};
}
