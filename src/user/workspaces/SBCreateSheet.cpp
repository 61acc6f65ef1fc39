/*
 * Builds the name form and footer, sends the POST and handles the reply. Typing and each change of
 * request state go through refresh(), which derives the button from m_creating and trimmedName().
 * The click and Enter both end in create(), whose reply handler holds its own copies of what it
 * needs, because the sheet may be gone by then.
 */
#include "user/workspaces/SBCreateSheet.h"

#include "core/paths/WorkspacePaths.h"
#include "core/API.h"
#include "core/Nav.h"
#include "kit/PGFont.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBNote.h"
#include "core/records/workspaces/SBProjectReply.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "core/Session.h"
#include "kit/Theme.h"
#include "core/Timers.h"

#include "kit/controls/Label.h"
#include <QVBoxLayout>

SBCreateSheet::SBCreateSheet(Session* session, Nav* nav, std::function<void()> onCreated, QWidget* parent)
    : PGSheet(QStringLiteral("Create Workspace"), std::nullopt, Width, parent), m_session(session), m_nav(nav),
      m_onCreated(std::move(onCreated))
{
    auto* form = new QWidget(this);
    m_form = new QVBoxLayout(form);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(8);
    auto* label = new Label(form);
    label->setTextFormat(Qt::PlainText);
    QFont lf = PGFont::system(11, QFont::Medium);
    lf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    label->setFont(lf);
    Theme::setTextColor(label, Theme::faint());
    label->setText(QStringLiteral("WORKSPACE NAME"));
    m_form->addWidget(label);
    m_field = new SBField(QStringLiteral("My Awesome Workspace"), std::nullopt, false, Theme::alpha(Theme::white(), 0.2), form);
    m_form->addWidget(m_field);
    addContent(form);

    m_cancel = new SBTextButton(QStringLiteral("Cancel"), this);
    m_create = new SBSolidButton(QStringLiteral("Create Workspace"), std::nullopt, Theme::white(), Theme::black(), this);
    m_create->setBusyTitle(QStringLiteral("Creating..."));
    addFooter(m_cancel);
    addFooter(m_create);

    connect(m_cancel, &QAbstractButton::clicked, this, &SBCreateSheet::reject);
    connect(m_create, &QAbstractButton::clicked, this, [this] { create(); });
    connect(m_field, &SBField::submitted, this, [this] {
        if (!trimmedName().isEmpty())
            create();
    });
    connect(m_field, &SBField::textChanged, this, [this] { refresh(); });
    refresh();
}

void SBCreateSheet::reject()
{
    // Closes at any time, also while the request runs (it belongs to the
    // session), and reports finished() as a dialog does.
    QDialog::reject();
}

// Schedules the name field's focus on the first show only, focusDelayMs (80 ms) after it, so a
// later show does not pull the keyboard back to the field.
void SBCreateSheet::showEvent(QShowEvent* event)
{
    PGSheet::showEvent(event);
    if (!m_focusScheduled) {
        m_focusScheduled = true;
        Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
    }
}

QString SBCreateSheet::trimmedName() const { return m_field->text().trimmed(); }

// Call it after changing m_creating, as nothing else carries that flag to the button. A name of
// only spaces trims to empty and leaves the button disabled.
void SBCreateSheet::refresh()
{
    m_create->setBusy(m_creating);
    m_create->setDisabled(trimmedName().isEmpty());
}

// Keeps the text for error() and gives SBNote the form's own widget and layout, so the note
// belongs to the name field's column. std::nullopt means there is no error.
void SBCreateSheet::setError(const std::optional<QString>& error)
{
    m_error = error;
    SBNote::showError(m_note, error, m_field->parentWidget(), m_form);
}

void SBCreateSheet::create()
{
    const QString name = trimmedName();
    // The field stays editable during a request, so Enter can arrive here again; m_creating turns
    // that second call away and keeps it to one POST at a time.
    if (name.isEmpty() || m_creating || !m_session)
        return;
    m_creating = true;
    setError(std::nullopt);
    refresh();

    const ApiPath path = WorkspacePaths::list();
    Call* call = m_session->api().send(path, QStringLiteral("POST"), QJsonObject{{QStringLiteral("name"), name}},
                                       m_session);
    // The call is tied to the session, so the sheet is held by a QPointer and the callback by
    // copy; using `this` here would dangle once the sheet is destroyed.
    call->then(m_session, [sheet = QPointer<SBCreateSheet>(this), nav = m_nav, onCreated = m_onCreated,
                           path](const HttpResult& r) {
        const Result<SBProjectReply> out = API::decode<SBProjectReply>(path, r);
        if (!out.ok()) {
            // A failure leaves the sheet open with the typed name, and clearing m_creating lets
            // the user try again.
            if (sheet) {
                sheet->m_creating = false;
                sheet->setError(out.error().text());
                sheet->refresh();
            }
            return;
        }
        if (nav) {
            nav->setWorkspace(out.value().createdWorkspace());
            nav->setUserPane(UserPane::canvas);
        }
        if (onCreated)
            onCreated();
        // Selecting the workspace and running onCreated do not depend on the sheet; only closing
        // it does.
        if (sheet) {
            sheet->accept();
            sheet->m_creating = false;
            sheet->refresh();
        }
    });
}
