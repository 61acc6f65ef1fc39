#include "user/people/SBTransferPanel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/people/PeoplePaths.h"
#include "user/people/PeopleStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The warning above the field: warn-tinted text on a warn-tinted box.
class WarningBox : public QWidget {
public:
    explicit WarningBox(QWidget* parent) : QWidget(parent)
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(12, 10, 12, 10);
        auto* text = new QLabel(this);
        // Fixed text of our own, with one part in semibold.
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setFont(PGFont::system(12));
        Theme::setTextColor(text, Theme::alpha(Theme::warn(), 0.9));
        text->setText(QStringLiteral("The new owner gets this workspace and all its services, and "
                                     "<span style='font-weight:600'>you are removed from it</span>. Billing stays "
                                     "with you until they accept; after that, usage is billed to them."));
        l->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 8, Theme::alpha(Theme::warn(), 0.06), Theme::alpha(Theme::warn(), 0.2));
    }
};

} // namespace

SBTransferPanel::SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose,
                                 QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session), m_onClose(std::move(onClose))
{
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(8);
    body->addWidget(new WarningBox(content));
    body->addSpacing(10);
    body->addWidget(new SBLabel(QStringLiteral("New owner's GitHub username"), content));
    m_field = new SBField(QStringLiteral("octocat"), QStringLiteral("at"), false, Theme::alpha(Theme::warn(), 0.5),
                          content);
    m_field->edit()->setAccessibleName(QStringLiteral("New owner's GitHub username"));
    body->addWidget(m_field);
    body->addWidget(PeopleStyle::label(QStringLiteral("They need a Bremlo account signed in with GitHub."),
                                       PGFont::system(11), PeopleStyle::dimColor(), content));
    m_errorNote = new SBNote(QString(), Theme::bad(), QStringLiteral("xmark.circle"), content);
    m_errorNote->hide();
    body->addWidget(m_errorNote);
    m_successNote = new SBNote(QString(), Theme::brand(), QStringLiteral("checkmark"), content);
    m_successNote->hide();
    body->addWidget(m_successNote);

    auto* footer = new QWidget;
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_send = new SBSolidButton(QStringLiteral("Send transfer"), QStringLiteral("arrow.right"), Theme::warn(), Qt::black,
                               footer);
    m_send->setBusyTitle(QStringLiteral("Sending"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);

    m_frame = new SBPanelFrame(QStringLiteral("Transfer ownership"), target.name,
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
    connect(m_field, &SBField::textEdited, this, [this] { setNotes(std::nullopt, std::nullopt); });
    connect(m_field, &SBField::textChanged, this, [this] { refresh(); });

    Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
    refresh();
}

QString SBTransferPanel::trimmedName() const { return m_field->text().trimmed(); }

void SBTransferPanel::close()
{
    m_closeAsked = true;
    if (m_onClose)
        m_onClose();
}

void SBTransferPanel::refresh()
{
    m_send->setBusy(m_sending);
    m_send->setDisabled(trimmedName().isEmpty());
}

void SBTransferPanel::setNotes(std::optional<QString> error, std::optional<QString> success)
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

void SBTransferPanel::send()
{
    const QString name = trimmedName();
    if (name.isEmpty() || m_sending || !m_session)
        return;
    m_sending = true;
    setNotes(std::nullopt, std::nullopt);
    refresh();

    Session* session = m_session;
    const QJsonObject body{{QStringLiteral("githubUsername"), name}};
    Call* call = session->api().send(PeoplePaths::transfer(m_target.slug), QStringLiteral("POST"), body, session);
    call->then(session, [panel = QPointer<SBTransferPanel>(this), session, name, onClose = m_onClose](const HttpResult& r) {
        std::optional<APIError> err = r.ok() ? API::check(r.value()) : std::optional<APIError>(r.error());
        if (err) {
            if (panel) {
                const QString text = err->text();
                panel->m_sending = false;
                panel->setNotes(text.isEmpty() ? QStringLiteral("Failed to start transfer") : text, std::nullopt);
                panel->refresh();
            }
            return;
        }
        if (panel) {
            panel->m_field->setText(QString());
            panel->setNotes(std::nullopt, QStringLiteral("Transfer sent to @") + name
                                              + QStringLiteral(". Billing stays with you until they accept."));
            panel->refresh();
        }
        Timers::current()->after(closeDelayMs, session, [panel, onClose] {
            // Only a panel still on screen closes itself.
            if (!panel)
                return;
            panel->setNotes(std::nullopt, std::nullopt);
            if (!panel->m_closeAsked && onClose)
                onClose();
            if (panel) {
                panel->m_sending = false;
                panel->refresh();
            }
        });
    });
}
