#include "user/people/SBInvitePanel.h"

#include "core/API.h"
#include "core/SBRole.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/records/people/SBSentInvites.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/people/PeoplePaths.h"
#include "user/people/PeopleRules.h"
#include "user/people/PeopleStyle.h"
#include "user/people/SBRadioRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SBInvitePanel::SBInvitePanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session), m_onClose(std::move(onClose)),
      m_roles(PeopleRules::inviteRoles(target))
{
    // The role rows reach 8 px further to each side than the rest.
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(8, 16, 8, 16);
    outer->setSpacing(8);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(8, 0, 8, 0);
    m_body->setSpacing(8);
    outer->addLayout(m_body);
    m_body->addWidget(new SBLabel(QStringLiteral("GitHub username"), content));
    m_field = new SBField(QStringLiteral("octocat"), QStringLiteral("at"), false, Theme::alpha(Qt::white, 0.2), content);
    m_field->edit()->setAccessibleName(QStringLiteral("GitHub username"));
    m_body->addWidget(m_field);
    m_body->addWidget(PeopleStyle::label(QStringLiteral("They need a Bremlo account signed in with GitHub."),
                                         PGFont::system(11), PeopleStyle::dimColor(), content));
    m_errorNote = new SBNote(QString(), Theme::bad(), QStringLiteral("xmark.circle"), content);
    m_errorNote->hide();
    m_body->addWidget(m_errorNote);
    m_successNote = new SBNote(QString(), Theme::brand(), QStringLiteral("checkmark"), content);
    m_successNote->hide();
    m_body->addWidget(m_successNote);
    m_body->addSpacing(14);
    m_body->addWidget(new SBLabel(QStringLiteral("Role"), content));

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (const QString& r : m_roles) {
        auto* row = new SBRadioRow(PeopleRules::labelOr(r), PeopleRules::hintOr(r), r == m_role, content);
        connect(row, &QAbstractButton::clicked, this, [this, r] { setRole(r); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    outer->addLayout(rows);

    auto* footer = new QWidget;
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_send = new SBSolidButton(QStringLiteral("Send invite"), QStringLiteral("person.badge.plus"), Theme::brand(),
                               Qt::black, footer);
    m_send->setBusyTitle(QStringLiteral("Sending"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);

    m_frame = new SBPanelFrame(QStringLiteral("Invite member"), target.name,
                               QStringLiteral("\u21B5 send \u00B7 Esc close"), [this] { close(); }, content, footer, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { close(); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { send(); });
    connect(m_field, &SBField::submitted, this, [this] {
        if (!trimmedName().isEmpty())
            send();
    });
    // Only the user's own edits clear the notes; emptying the field after a
    // send keeps the success note up for the whole pause.
    connect(m_field, &SBField::textEdited, this, [this] { setNotes(std::nullopt, std::nullopt); });
    connect(m_field, &SBField::textChanged, this, [this] { refresh(); });

    Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
    refresh();
}

void SBInvitePanel::setRole(const QString& role)
{
    m_role = role;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setOn(m_roles.at(i) == role);
}

QString SBInvitePanel::trimmedName() const { return m_field->text().trimmed(); }

void SBInvitePanel::close()
{
    m_closeAsked = true;
    if (m_onClose)
        m_onClose();
}

void SBInvitePanel::refresh()
{
    m_send->setBusy(m_inviting);
    m_send->setDisabled(trimmedName().isEmpty());
}

void SBInvitePanel::setNotes(std::optional<QString> error, std::optional<QString> success)
{
    m_error = std::move(error);
    m_success = std::move(success);
    m_errorNote->setVisible(m_error.has_value());
    if (m_error)
        m_errorNote->setText(*m_error);
    m_successNote->setVisible(m_success.has_value());
    if (m_success)
        m_successNote->setText(*m_success);
}

void SBInvitePanel::send()
{
    const QString name = trimmedName();
    if (name.isEmpty() || m_inviting || !m_session)
        return;
    m_inviting = true;
    setNotes(std::nullopt, std::nullopt);
    refresh();

    const QString path = PeoplePaths::invites(m_target.slug);
    const QString role = m_role;
    const QJsonObject body{{QStringLiteral("githubUsername"), name}, {QStringLiteral("role"), role}};
    // The session owns the request and the pause after it: both finish when
    // the panel has closed meanwhile.
    Session* session = m_session;
    Call* call = session->api().send(path, QStringLiteral("POST"), body, session);
    call->then(session, [panel = QPointer<SBInvitePanel>(this), session, path, name, role,
                         onClose = m_onClose](const HttpResult& r) {
        const Result<SBInviteSent> out = API::decode<SBInviteSent>(path, r);
        if (!out.ok()) {
            if (panel) {
                const QString text = out.error().text();
                panel->m_inviting = false;
                panel->setNotes(text.isEmpty() ? QStringLiteral("Failed to send invite") : text, std::nullopt);
                panel->refresh();
            }
            return;
        }
        QString invitee = name;
        if (out->invite && out->invite->invitee && out->invite->invitee->name)
            invitee = *out->invite->invitee->name;
        if (panel) {
            panel->m_field->setText(QString());
            panel->setNotes(std::nullopt, QStringLiteral("Invite sent to ") + invitee + QStringLiteral(" as ")
                                              + PeopleRules::labelOr(role) + QLatin1Char('.'));
            panel->refresh();
        }
        Timers::current()->after(closeDelayMs, session, [panel, onClose] {
            // Only a panel still on screen closes itself: a panel closed by
            // the user meanwhile (and whatever replaced it) stays as it is.
            if (!panel)
                return;
            panel->setNotes(std::nullopt, std::nullopt);
            if (!panel->m_closeAsked && onClose)
                onClose();
            if (panel) {
                panel->m_inviting = false;
                panel->refresh();
            }
        });
    });
}
