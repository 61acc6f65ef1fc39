/*
 * Shows a one-field form and carries out the rename it asks for. Edits in the field run refresh(),
 * which decides whether Save can be pressed; the button calls save() directly, while Return passes
 * through submit() first. save() lets one request run at a time, guarded by m_saving. Its reply
 * handler works from copies of the target, the path and the callbacks, so it needs the panel
 * itself only to show an error or to end the busy state.
 */
#include "user/workspaces/SBRenamePanel.h"

#include "core/paths/WorkspacePaths.h"
#include "core/API.h"
#include "core/Nav.h"
#include "kit/PGFont.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBLabel.h"
#include "kit/panel/SBNote.h"
#include "kit/panel/SBPanelFrame.h"
#include "core/records/workspaces/SBProjectReply.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "core/Timers.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QVBoxLayout>

// The callbacks are moved into the members before the body runs, so the body must use m_onClose
// and not the moved-from parameter.
SBRenamePanel::SBRenamePanel(const Workspace& target, Session* session, Nav* nav, std::function<void()> onClose,
                             std::function<void()> onRenamed, QWidget* parent)
    : QWidget(parent), m_target(target), m_session(session), m_nav(nav), m_onClose(std::move(onClose)),
      m_onRenamed(std::move(onRenamed))
{
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 16, 16, 16);
    m_body->setSpacing(8);
    m_body->addWidget(new SBLabel(QStringLiteral("Name"), content));
    m_field = new SBField(QStringLiteral("Workspace name"), std::nullopt, false, Theme::alpha(Theme::white(), 0.2), content);
    // A name longer than the field holds is not edited as a slice: typing
    // gives the workspace a new name in its place.
    m_field->setTooLong(FieldText::TooLong::Replace);
    m_body->addWidget(m_field);
    auto* explain = new Label(content);
    explain->setTextFormat(Qt::PlainText);
    explain->setFont(PGFont::system(11));
    explain->setWordWrap(true);
    Theme::setTextColor(explain, Theme::grey(Theme::Grey::zinc600));
    explain->setText(QStringLiteral("Everyone in the workspace sees the new name."));
    m_body->addWidget(explain);

    auto* footer = new QWidget;
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_save = new SBSolidButton(QStringLiteral("Save"), std::nullopt, Theme::brand(), Theme::black(), footer);
    m_save->setBusyTitle(QStringLiteral("Saving"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    // Shared by the frame and the Cancel button. The callback is optional: with none set, closing
    // does nothing.
    auto close = [this] {
        if (m_onClose)
            m_onClose();
    };
    m_frame = new SBPanelFrame(QStringLiteral("Rename workspace"), target.name, QStringLiteral("\u21B5 save \u00B7 Esc close"),
                               close, content, footer, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    connect(m_cancel, &QAbstractButton::clicked, this, close);
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    connect(m_field, &SBField::submitted, this, [this] { submit(); });
    connect(m_field, &SBField::textChanged, this, [this] { refresh(); });

    // The field shows the current name and takes the focus shortly after.
    m_field->setText(target.name);
    Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
    refresh();
}

QString SBRenamePanel::trimmedName() const { return m_field->text().trimmed(); }

// Save is disabled while the trimmed name is blank or still the current one. With "Acme" as the
// current name, " Acme " keeps it disabled and "Acme 2" enables it; case counts, so "acme" is a
// new name.
void SBRenamePanel::refresh()
{
    const QString name = trimmedName();
    m_save->setBusy(m_saving);
    m_save->setDisabled(name.isEmpty() || name == m_target.name);
}

void SBRenamePanel::setError(const std::optional<QString>& error)
{
    m_error = error;
    SBNote::showError(m_note, error, m_frame->content(), m_body);
}

void SBRenamePanel::submit()
{
    // A blank name leaves the panel open. An unchanged one goes on to save(), which closes the
    // panel, although the Save button is disabled for it.
    if (trimmedName().isEmpty())
        return;
    save();
}

void SBRenamePanel::save()
{
    const QString name = trimmedName();
    // Return reaches this point whatever state the button is in, so m_saving is what stops a
    // second request while the first is under way.
    if (name.isEmpty() || m_saving)
        return;
    // An unchanged name needs no request: the panel just closes, and onRenamed does not run.
    if (name == m_target.name) {
        if (m_onClose)
            m_onClose();
        return;
    }
    // Tested before m_saving is set; otherwise a session that is gone would leave the panel busy
    // for good.
    if (!m_session)
        return;
    m_saving = true;
    refresh();

    const ApiPath path = WorkspacePaths::workspace(m_target.slug);
    // The session owns the request: closing the panel does not stop it.
    Call* call = m_session->api().send(path, QStringLiteral("PATCH"), QJsonObject{{QStringLiteral("name"), name}},
                                       m_session);
    call->then(m_session, [panel = QPointer<SBRenamePanel>(this), nav = m_nav, target = m_target, path,
                           onClose = m_onClose, onRenamed = m_onRenamed](const HttpResult& r) {
        const Result<SBProjectReply> out = API::decode<SBProjectReply>(path, r);
        if (!out.ok()) {
            // The panel stays open with the typed text, so the user can try again. m_saving has to
            // be cleared before refresh(), which reads it.
            if (panel) {
                panel->m_saving = false;
                panel->setError(out.error().text());
                panel->refresh();
            }
            return;
        }
        // The user may have selected another workspace while the request ran. The test uses the
        // old slug, because the reply may carry a new one, and the copy keeps the selection's
        // other fields.
        if (nav && nav->workspace() && nav->workspace()->slug == target.slug) {
            Workspace renamed = *nav->workspace();
            renamed.name = out.value().project.name;
            renamed.slug = out.value().project.slug;
            nav->setWorkspace(renamed);
        }
        if (onRenamed)
            onRenamed();
        if (onClose)
            onClose();
        // onClose may have deleted the panel, in which case the QPointer is null by now.
        if (panel) {
            panel->m_saving = false;
            panel->refresh();
        }
    });
}
