#include "kit/ShownText.h"
#include "user/people/SBUsernamePanel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/people/PeopleStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

SBUsernamePanel::SBUsernamePanel(const Workspace& target, Session* session, std::function<void()> onClose,
                                 int closeDelayMs, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session), m_onClose(std::move(onClose)),
      m_closeDelayMs(closeDelayMs)
{
}

void SBUsernamePanel::addField(QVBoxLayout* body, QWidget* content, const QString& label, const QColor& tint)
{
    body->addWidget(new SBLabel(label, content));
    m_field = new SBField(QStringLiteral("octocat"), QStringLiteral("at"), false, tint, content);
    ShownText::setAccessibleName(m_field->edit(), label);
    body->addWidget(m_field);
    body->addWidget(Label::plain(QStringLiteral("They need a Bremlo account signed in with GitHub."),
                                       PGFont::system(11), PeopleStyle::dimColor(), content));
    m_errorNote = new SBNote(QString(), Theme::bad(), QStringLiteral("xmark.circle"), content);
    m_errorNote->hide();
    body->addWidget(m_errorNote);
    m_successNote = new SBNote(QString(), Theme::brand(), QStringLiteral("checkmark"), content);
    m_successNote->hide();
    body->addWidget(m_successNote);
}

void SBUsernamePanel::finish(QWidget* content, const QString& title, const QString& sendTitle,
                             const QString& sendIcon, const QColor& sendColor)
{
    auto* footer = new QWidget;
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_send = new SBSolidButton(sendTitle, sendIcon, sendColor, Theme::black(), footer);
    m_send->setBusyTitle(QStringLiteral("Sending"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);

    m_frame = new SBPanelFrame(title, m_target.name, QStringLiteral("\u21B5 send \u00B7 Esc close"), [this] { close(); },
                               content, footer, this);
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

QString SBUsernamePanel::trimmedName() const { return m_field->text().trimmed(); }

void SBUsernamePanel::close()
{
    m_closeAsked = true;
    if (m_onClose)
        m_onClose();
}

void SBUsernamePanel::refresh()
{
    m_send->setBusy(m_busy);
    m_send->setDisabled(trimmedName().isEmpty());
}

void SBUsernamePanel::setNotes(std::optional<QString> error, std::optional<QString> success)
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

void SBUsernamePanel::send()
{
    const QString name = trimmedName();
    if (name.isEmpty() || m_busy || !m_session)
        return;
    m_busy = true;
    setNotes(std::nullopt, std::nullopt);
    refresh();

    Request req = request(name);
    // The session owns the request and the pause after it: both finish when
    // the panel has closed meanwhile.
    Session* session = m_session;
    Call* call = session->api().send(req.path, QStringLiteral("POST"), req.body, session);
    call->then(session, [panel = QPointer<SBUsernamePanel>(this), session, failure = req.failure,
                         judge = std::move(req.judge), onClose = m_onClose,
                         closeDelayMs = m_closeDelayMs](const HttpResult& r) {
        const Result<QString> out = judge(r);
        if (!out.ok()) {
            if (panel) {
                const QString text = out.error().text();
                panel->m_busy = false;
                panel->setNotes(text.isEmpty() ? failure : text, std::nullopt);
                panel->refresh();
            }
            return;
        }
        if (panel) {
            panel->m_field->setText(QString());
            panel->setNotes(std::nullopt, out.value());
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
                panel->m_busy = false;
                panel->refresh();
            }
        });
    });
}
