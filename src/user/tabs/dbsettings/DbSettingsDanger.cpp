/*
 * Lays out the restart and delete controls of a danger zone and keeps them in step with a form
 * held by the model. Clicks and typing go to the model, and refresh() copies the form back into
 * the widgets. The constructor does not call refresh(), so the owner must do so once before the
 * first showing and again after each change to the form; until then the delete panel is not hidden
 * and its instruction is empty.
 */
#include "user/tabs/dbsettings/DbSettingsDanger.h"

#include "core/database/DBSettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGField.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/Divider.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/dbsettings/DBRichText.h"
#include "user/tabs/dbsettings/DBTintButton.h"
#include "user/tabs/dbsettings/DbSettingsParts.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

DbSettingsDanger::DbSettingsDanger(DBSettingsModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    QWidget* w = this;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);
    col->addWidget(new DBHeader(QStringLiteral("Danger Zone"), Theme::bad(), w));

    auto* box = new RoundedFrame(8, Theme::alpha(Theme::bad(), 0.04), Theme::alpha(Theme::bad(), 0.25), w);
    auto* bv = new QVBoxLayout(box);
    bv->setContentsMargins(14, 14, 14, 14);
    bv->setSpacing(12);

    auto* restartRow = new QHBoxLayout;
    restartRow->setSpacing(8);
    restartRow->addLayout(
        DbSettingsParts::titled(QStringLiteral("Restart Database"), QStringLiteral("Restart the database container"), box),
        1);
    m_restartSpin = new Spinner(12, box);
    restartRow->addWidget(m_restartSpin, 0, Qt::AlignVCenter);
    m_restart = new PGButton(QStringLiteral("Restart"), PGButton::Kind::Ghost, box);
    connect(m_restart, &QAbstractButton::clicked, this, [this] { m->askRestart(); });
    restartRow->addWidget(m_restart, 0, Qt::AlignVCenter);
    bv->addLayout(restartRow);

    bv->addWidget(new Divider(Theme::alpha(Theme::bad(), 0.15), box));

    auto* deleteRow = new QHBoxLayout;
    deleteRow->setSpacing(8);
    deleteRow->addLayout(DbSettingsParts::titled(QStringLiteral("Delete Database"),
                                                 QStringLiteral("Permanently delete this database and all data."), box),
                         1);
    m_delete = new DBTintButton(QStringLiteral("Delete"), box);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { openDelete(); });
    deleteRow->addWidget(m_delete, 0, Qt::AlignVCenter);
    bv->addLayout(deleteRow);

    // Built without a parent; adding it to the layout gives it to the box, which then owns it.
    m_deletePanel = buildDeletePanel();
    bv->addWidget(m_deletePanel);

    m_dangerLine = new StatusLine(box);
    bv->addWidget(m_dangerLine);
    col->addWidget(box);
}

QWidget* DbSettingsDanger::buildDeletePanel()
{
    auto* panel = new RoundedFrame(8, Theme::alpha(Theme::bad(), 0.04), Theme::alpha(Theme::bad(), 0.35));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(10);
    m_deleteInstruction = DBRichText::label(QString(), PGFont::system(11), Theme::muted());
    v->addWidget(m_deleteInstruction);
    m_deleteField = new DBInput(true, QStringLiteral("Type confirmation code..."), panel);
    // The field of a deletion wears the bad colour's border.
    const QColor edge = Theme::alpha(Theme::bad(), 0.35);
    PGField::frame(m_deleteField, DBInput::fill(), edge, 6, 7);
    // textEdited fires for the user's typing only. The setText() in refresh() does not trigger it,
    // so the form and the field cannot call each other in a loop.
    connect(m_deleteField, &QLineEdit::textEdited, this, [this](const QString& t) { m->setDeleteInput(t); });
    // Return takes the same path as the confirm button but does not depend on that button being
    // enabled, so whether to go ahead is decided in the model's deleteDatabase().
    connect(m_deleteField, &QLineEdit::returnPressed, this, [this] { m->deleteDatabase(); });
    v->addWidget(m_deleteField);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), panel);
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(cancel, &QAbstractButton::clicked, this, [this] { m->cancelDelete(); });
    row->addWidget(cancel, 1);
    m_confirmDelete = new DBTintButton(QStringLiteral("Confirm Delete"), panel);
    // Replaces the fixed policy DBTintButton sets for itself. With equal stretch, Cancel and
    // Confirm Delete then share the row's width.
    m_confirmDelete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_confirmDelete, &QAbstractButton::clicked, this, [this] { m->deleteDatabase(); });
    row->addWidget(m_confirmDelete, 1);
    v->addLayout(row);
    return panel;
}

void DbSettingsDanger::openDelete()
{
    // Read before the model opens the panel, because afterwards the flag no longer tells a first
    // opening from a repeated call. Focus moves only on a real opening.
    const bool wasOpen = m->form().deleteOpen;
    m->openDelete();
    if (!wasOpen)
        m_deleteField->setFocus();
}

QString DbSettingsDanger::deleteInstruction() const { return m_deleteInstruction->text(); }

void DbSettingsDanger::refresh()
{
    const DBSettingsForm& f = m->form();
    m_restartSpin->setVisible(f.restartBusy);
    m_restart->setEnabled(!f.restartBusy);
    // The Delete button and the panel take turns: opening the panel hides the button, and
    // cancelling brings it back.
    m_delete->setVisible(!f.deleteOpen);
    m_deletePanel->setVisible(f.deleteOpen);
    // The code stands out in bold monospace, which makes it easier to copy by eye.
    m_deleteInstruction->setText(
        DBRichText::plain(QStringLiteral("To confirm deletion, type "))
        + DBRichText::span(f.deleteCode, Theme::bad(), PGFont::mono(11, QFont::Bold))
        + DBRichText::plain(QStringLiteral(" below:")));
    // Written only when the texts differ, because setText() moves the cursor to the end. Without
    // the test, a correction in the middle of the code would lose its place at each refresh.
    if (m_deleteField->text() != f.deleteInput)
        m_deleteField->setText(f.deleteInput);
    const bool matches = f.deleteMatches();
    m_confirmDelete->setText(f.deleteBusy ? QStringLiteral("Deleting…") : QStringLiteral("Confirm Delete"));
    // Colour follows the match alone, while enabling also needs deleteBusy to be false. During a
    // deletion with matching input the button therefore stays solid, reads "Deleting…" and cannot
    // be pressed.
    if (matches)
        m_confirmDelete->setColors(Theme::white(), Theme::bad(), Theme::bad());
    else
        m_confirmDelete->setColors(Theme::alpha(Theme::bad(), 0.5), Theme::alpha(Theme::bad(), 0.10),
                                   Theme::alpha(Theme::bad(), 0.25));
    m_confirmDelete->setEnabled(matches && !f.deleteBusy);
    m_dangerLine->setStatus(f.dangerError, f.dangerDone);
}
