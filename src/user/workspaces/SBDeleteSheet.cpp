/*
 * Asks the server for a confirmation code, has the user type it, then deletes the workspace and
 * settles which one is selected next. The first show starts loadCode(), whose reply fills m_info;
 * typing runs through onInputEdited() and matches(), and deleteWorkspace() sends the request.
 * m_info, m_loadingInfo and m_deleting hold the state, and refresh() copies it to the widgets, so
 * it has to follow every change to them. While m_deleting is set the sheet refuses to close; after
 * a successful deletion finish() closes it.
 */
#include "user/workspaces/SBDeleteSheet.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Nav.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/paths/WorkspacePaths.h"
#include "core/records/workspaces/SBProjectReply.h"
#include "core/workspaces/WorkspaceRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/frames/Divider.h"
#include "kit/panel/SBField.h"
#include "kit/panel/SBIconButton.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/SheetScroll.h"
#include "kit/controls/BoxedLabel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The tracking is absolute, in pixels added after each letter, so 0.8 gives the same gap at any
// font size.
QFont trackedFont(qreal px, QFont::Weight weight, qreal tracking)
{
    QFont f = PGFont::system(px, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

} // namespace

// Only builds the widgets; loading waits for showEvent(). The workspace list is kept for the end
// of the deletion, when a successor may have to be picked from it. The closing setError() and
// refresh() bring the new widgets in line with the initial state, so they must come after the last
// widget is created.
SBDeleteSheet::SBDeleteSheet(const Workspace& target, const QList<Workspace>& workspaces, Session* session, Nav* nav,
                             std::function<void()> onDeleted, QWidget* parent)
    : QDialog(parent), m_target(target), m_workspaces(workspaces), m_session(session), m_nav(nav),
      m_onDeleted(std::move(onDeleted))
{
    ShownText::setWindowTitle(this, QStringLiteral("Delete Workspace"));
    setFixedWidth(440);
    Theme::setBackground(this, Theme::surface());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the window to the layout's size hint, so it resizes by itself when the spinner gives
    // way to the warning and the confirmation block, or when an error line appears.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Header on a faint red band.
    auto* header = new QWidget(this);
    header->setFixedWidth(440);
    Theme::setBackground(header, Theme::alpha(Theme::bad(), 0.05));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    headerRow->setSpacing(12);
    auto* badge = new BoxedLabel(QString(), font(), Theme::bad(),
                                 BoxedLabel::filled(Theme::alpha(Theme::bad(), 0.10), 19, 0, 0), header);
    badge->setFixedSize(38, 38);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), Theme::bad(), 16, devicePixelRatioF()));
    headerRow->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(Label::plain(QStringLiteral("Delete Workspace"), PGFont::system(16, QFont::DemiBold), Theme::text(), header));
    auto* name = Label::plain(target.name, PGFont::system(11), Theme::faint(), header);
    // With an ignored width hint, a long workspace name cannot claim more room than the row has
    // and push the close button out of the 440 px header.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(name);
    headerRow->addLayout(titles, 1);
    m_close = new SBIconButton(QStringLiteral("xmark"), QStringLiteral("Close"), Theme::faint(), 28, header);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(new Divider(Theme::alpha(Theme::bad(), 0.10), this));

    // Content: a spinner while the code loads, then the warning box and the
    // confirmation block, scrolling when the window leaves it less room.
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(20, 20, 20, 20);
    contentColumn->setSpacing(14);

    LoadingRow::Look spinnerLook = LoadingRow::busy(QMargins(0, 26, 0, 26));
    spinnerLook.spinner = 20;
    m_spinnerBox = new LoadingRow(spinnerLook, std::nullopt, content);
    contentColumn->addWidget(m_spinnerBox);

    // Holds everything that makes sense only after loading, the error label included, so refresh()
    // can swap it with the spinner in one step.
    m_ready = new QWidget(content);
    auto* readyColumn = new QVBoxLayout(m_ready);
    readyColumn->setContentsMargins(0, 0, 0, 0);
    readyColumn->setSpacing(14);

    auto* warning = new RoundedFrame(10, Theme::alpha(Theme::bad(), 0.10), Theme::alpha(Theme::bad(), 0.20), m_ready);
    warning->setObjectName(QStringLiteral("deleteWarning"));
    auto* warningColumn = new QVBoxLayout(warning);
    warningColumn->setContentsMargins(14, 14, 14, 14);
    warningColumn->setSpacing(6);
    auto* lead = Label::plain(QStringLiteral("This action will permanently delete this workspace and all its resources:"),
                           PGFont::system(13), Theme::bad(), warning);
    lead->setWordWrap(true);
    warningColumn->addWidget(lead);
    // The two count lines share a parent so that they can be hidden together when there is no
    // information to count from.
    m_counts = new QWidget(warning);
    auto* countsColumn = new QVBoxLayout(m_counts);
    countsColumn->setContentsMargins(0, 0, 0, 0);
    countsColumn->setSpacing(3);
    m_databases = Label::plain(QString(), PGFont::system(13), Theme::muted(), m_counts);
    m_services = Label::plain(QString(), PGFont::system(13), Theme::muted(), m_counts);
    countsColumn->addWidget(m_databases);
    countsColumn->addWidget(m_services);
    warningColumn->addWidget(m_counts);
    warningColumn->addSpacing(4);
    auto* retained = Label::plain(
        QStringLiteral("All containers will be stopped and removed. Data will be retained for billing purposes."),
        PGFont::system(11), Theme::faint(), warning);
    retained->setWordWrap(true);
    warningColumn->addWidget(retained);
    readyColumn->addWidget(warning);

    auto* confirm = new QWidget(m_ready);
    auto* confirmColumn = new QVBoxLayout(confirm);
    confirmColumn->setContentsMargins(0, 0, 0, 0);
    confirmColumn->setSpacing(8);
    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(5);
    typeRow->addWidget(Label::plain(QStringLiteral("TYPE"), trackedFont(11, QFont::Medium, 0.8), Theme::faint(), confirm));
    m_chip = new BoxedLabel(QString(), PGFont::mono(11, QFont::Medium), Theme::bad(),
                            BoxedLabel::filled(Theme::alpha(Theme::bad(), 0.10), 4, 5, 1), confirm);
    m_chip->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets a code without spaces break across lines instead of widening the row.
    m_chip->setWrapAnywhere(true);
    typeRow->addWidget(m_chip);
    typeRow->addWidget(
        Label::plain(QStringLiteral("TO CONFIRM"), trackedFont(11, QFont::Medium, 0.8), Theme::faint(), confirm));
    typeRow->addStretch(1);
    confirmColumn->addLayout(typeRow);
    m_field = new SBField(QStringLiteral("Enter confirmation code"), std::nullopt, true, Theme::alpha(Theme::bad(), 0.5),
                          confirm);
    confirmColumn->addWidget(m_field);
    m_errorLabel = Label::plain(QString(), PGFont::system(11), Theme::bad(), confirm);
    m_errorLabel->setWrapAnywhere(true);
    confirmColumn->addWidget(m_errorLabel);
    readyColumn->addWidget(confirm);
    contentColumn->addWidget(m_ready);

    auto* middle = new SheetScroll(440, 0, QWIDGETSIZE_MAX, this);
    middle->setContent(content);
    column->addWidget(middle);
    column->addWidget(new Divider(Divider::faintLine(), this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 14, 20, 14);
    footerRow->setSpacing(10);
    footerRow->addStretch(1);
    m_cancel = new SBTextButton(QStringLiteral("Cancel"), footer);
    m_delete = new SBSolidButton(QStringLiteral("Delete Workspace"), QStringLiteral("trash"), Theme::bad(), Theme::white(), footer);
    m_delete->setBusyTitle(QStringLiteral("Deleting..."));
    footerRow->addWidget(m_cancel);
    footerRow->addWidget(m_delete);
    column->addWidget(footer);
    // The buttons stay in the window: the middle gets what it leaves beside
    // the header, the footer and the two 1 px lines.
    new SheetFit(this, middle, [header, footer] { return header->sizeHint().height() + footer->sizeHint().height() + 2; });

    connect(m_close, &QAbstractButton::clicked, this, &SBDeleteSheet::reject);
    connect(m_cancel, &QAbstractButton::clicked, this, &SBDeleteSheet::reject);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { deleteWorkspace(); });
    // Enter with a wrong or partial code does nothing, in step with the disabled button; no error
    // is shown for it.
    connect(m_field, &SBField::submitted, this, [this] {
        if (matches())
            deleteWorkspace();
    });
    connect(m_field, &SBField::textChanged, this, &SBDeleteSheet::onInputEdited);
    setError(std::nullopt);
    refresh();
}

// Adds a plain "s" except for exactly one: 1 gives "1 database", 0 gives "0 databases". The noun
// must therefore be one whose plural is formed that way.
QString SBDeleteSheet::countLine(qint64 count, const QString& noun)
{
    return QStringLiteral("\u2022  ") + QString::number(count) + QLatin1Char(' ') + noun
        + (count == 1 ? QString() : QStringLiteral("s"));
}

QString SBDeleteSheet::input() const { return m_field->text(); }

// Only the input is uppercased; the code is compared as the server sent it. With the code "AB12",
// "ab12" matches and " ab12" does not, as spaces are not trimmed. A missing or empty code matches
// nothing, which keeps an empty field from enabling the deletion.
bool SBDeleteSheet::matches() const
{
    return m_info && !m_info->confirmationCode.isEmpty() && input().toUpper() == m_info->confirmationCode;
}

void SBDeleteSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One load per sheet: showing it again keeps the code and the typed text.
    if (!m_started) {
        m_started = true;
        loadCode();
    }
}

// Overrides the slot behind Escape, "Cancel" and the close button, so one test holds the sheet
// open until the deletion has an answer.
void SBDeleteSheet::reject()
{
    if (m_deleting)
        return;
    QDialog::reject();
}

void SBDeleteSheet::closeEvent(QCloseEvent* event)
{
    // The window's own close arrives as an event, which has to be ignored explicitly to keep the
    // window up during a deletion.
    if (m_deleting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Rewrites the input in capitals as it is typed. Clearing the error and refreshing happen only
// once the text is already uppercase, so a lowercase letter takes two passes: the first replaces
// the text, the second, set off by that replacement, updates the sheet.
void SBDeleteSheet::onInputEdited(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        QLineEdit* edit = m_field->edit();
        const int cursor = edit->cursorPosition();
        edit->setText(upper); // comes back here once more, with nothing left to change
        // setText() leaves the cursor at the end, which would disturb typing in the middle. For
        // "AxB" with the cursor at 2, the text becomes "AXB", the cursor jumps to 3 and is put
        // back to 2. The bound covers a text whose length changes with its case.
        edit->setCursorPosition(std::min<int>(cursor, int(upper.size())));
        return;
    }
    setError(std::nullopt);
    refresh();
}

// The label is hidden, not just emptied, so that it takes no space in the column without an error.
// As it sits inside m_ready, an error set during loading appears only once refresh() shows that
// block.
void SBDeleteSheet::setError(const std::optional<QString>& error)
{
    m_error = error;
    m_errorLabel->setText(error.value_or(QString()));
    m_errorLabel->setVisible(error.has_value());
}

void SBDeleteSheet::refresh()
{
    m_spinnerBox->setVisible(m_loadingInfo);
    m_ready->setVisible(!m_loadingInfo);
    m_counts->setVisible(m_info.has_value());
    // A count the server left out is shown as 0. Without m_info the old texts stay, but their
    // container is hidden.
    if (m_info) {
        m_databases->setText(countLine(m_info->databaseCount.value_or(0), QStringLiteral("database")));
        m_services->setText(countLine(m_info->serviceCount.value_or(0), QStringLiteral("service")));
    }
    m_chip->setText(m_info ? m_info->confirmationCode : QString());
    m_field->setEnabled(!m_deleting);
    m_cancel->setDisabled(m_deleting);
    m_close->setEnabled(!m_deleting);
    m_delete->setBusy(m_deleting);
    // After a failed load m_info is empty, so matches() is false and the button stays disabled
    // even though the spinner is gone.
    m_delete->setDisabled(!matches() || m_loadingInfo);
}

// Puts the sheet into its loading state, with the field and error cleared, before asking for the
// code. Both outcomes end by clearing m_loadingInfo and refreshing, so a failure shows the
// confirmation block with its error instead of a lasting spinner.
void SBDeleteSheet::loadCode()
{
    m_loadingInfo = true;
    setError(std::nullopt);
    m_field->setText(QString());
    refresh();
    if (!m_session)
        return;
    const ApiPath path = WorkspacePaths::deleteCode(m_target.slug);
    // Bound to the sheet: closing it abandons the request.
    m_session->api().get<SBDeleteCode>(path, this, [this](const Result<SBDeleteCode>& r) {
        if (r.ok()) {
            m_info = r.value();
            // The field is still hidden at this point; the delay lets the refresh() below show it
            // before it is given the keyboard.
            Timers::current()->after(focusDelayMs, m_field, [f = m_field] { f->focusField(); });
        } else {
            setError(QStringLiteral("Failed to load confirmation code"));
        }
        m_loadingInfo = false;
        refresh();
    });
}

// Checks the code again itself instead of relying on the button's state, since it can be called by
// other routes. A blank input or a deletion already under way returns silently; a wrong code
// reports an error.
void SBDeleteSheet::deleteWorkspace()
{
    if (Text::trimSpaceTab(input()).isEmpty() || m_deleting)
        return;
    const QString typed = input().toUpper();
    // Without m_info the comparison is with an empty string, which typed cannot equal after the
    // blank check above, so nothing is sent before a code has been loaded.
    if (typed != (m_info ? m_info->confirmationCode : QString())) {
        setError(QStringLiteral("Confirmation code does not match"));
        return;
    }
    if (!m_session)
        return;
    // Set before sending, so that a second click or Enter is turned away and the field and the
    // closing controls are disabled while the request runs.
    m_deleting = true;
    setError(std::nullopt);
    refresh();

    const ApiPath path = WorkspacePaths::workspace(m_target.slug);
    // The session owns the deletion: it runs to its end whatever happens to the sheet.
    Call* call = m_session->api().send(path, QStringLiteral("DELETE"),
                                       QJsonObject{{QStringLiteral("confirmationText"), typed}}, m_session);
    // The handler can outlive the sheet, so it works on copies of the target, the list and the
    // callback, and reaches the sheet only through a QPointer.
    call->then(m_session, [sheet = QPointer<SBDeleteSheet>(this), session = m_session, nav = m_nav,
                           target = m_target, workspaces = m_workspaces,
                           onDeleted = m_onDeleted](const HttpResult& r) {
        // Only success or failure counts here; the content of the reply is not read.
        const Result<QByteArray> out = API::body(r);
        if (!out.ok()) {
            if (sheet) {
                const QString text = out.error().text();
                // The code and the typed text are kept, so the button is enabled again and the
                // same deletion can be retried at once.
                sheet->m_deleting = false;
                sheet->setError(text.isEmpty() ? QStringLiteral("Failed to delete workspace") : text);
                sheet->refresh();
            }
            return;
        }
        // The common ending of every successful path, run after the selection is settled so that
        // onDeleted sees the new one. It captures by value because the last path calls it from a
        // later reply.
        auto done = [sheet, onDeleted] {
            if (onDeleted)
                onDeleted();
            if (sheet)
                sheet->finish();
        };
        // The selection changes only if the deleted workspace is still the selected one. The user
        // may have moved to another while the request ran, and that choice is left alone.
        if (!nav || !nav->workspace() || nav->workspace()->slug != target.slug) {
            done();
            return;
        }
        // The successor comes from the list given to the constructor, not from a fresh one.
        if (auto next = WorkspaceRules::nextAfterDelete(workspaces, target)) {
            nav->setWorkspace(*next);
            done();
            return;
        }
        // Without a session no replacement can be created, so the selection is cleared.
        if (!session) {
            nav->setWorkspace(std::nullopt);
            done();
            return;
        }
        // Nothing left to select: a fresh workspace takes the place of the deleted one.
        session->api().post<SBProjectReply>(
            WorkspacePaths::list(), QJsonObject{{QStringLiteral("name"), QStringLiteral("My Workspace")}}, session,
            [nav, done](const Result<SBProjectReply>& created) {
                // If creating the replacement fails, nothing is selected. The deletion itself has
                // succeeded, so done() still runs and the sheet closes without an error.
                if (nav)
                    nav->setWorkspace(created.ok() ? std::optional<Workspace>(created.value().createdWorkspace())
                                                   : std::nullopt);
                done();
            });
    });
}

// Lifts the hold that m_deleting puts on closing and updates the controls, then closes with the
// accepted result, which tells a caller the deletion apart from a cancel.
void SBDeleteSheet::finish()
{
    m_deleting = false;
    refresh();
    accept();
}
