/*
 * Builds the name field, the type line and the private-only switch once in the constructor, then
 * fills them from the model's form in refresh(). User actions go the other way: the handlers only
 * call the model (setName(), rename(), confirmPrivate()) and change no widget themselves. The type
 * line and the private note start empty and the constructor doesn't call refresh(), so the owner
 * has to call it after construction and again after the form changes.
 */
#include "user/tabs/dbsettings/DbSettingsGeneral.h"
#include "kit/ShownText.h"

#include "core/database/DBSettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/Spinner.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBSwitch.h"
#include "user/tabs/dbsettings/DBRichText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Keeps model as a bare pointer and doesn't delete it. The handlers and refresh() follow that
// pointer, so the model has to outlive this widget.
DbSettingsGeneral::DbSettingsGeneral(DBSettingsModel* model, QWidget* parent) : QWidget(parent), m(model)
{
    QWidget* w = this;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(new DBHeader(QStringLiteral("General Settings"), Theme::faint(), w));

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(5);
    nameBlock->addWidget(Label::plain(QStringLiteral("Database Name"), PGFont::system(11), Theme::muted(), w));
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_nameField = new DBInput(false, QString(), w);
    ShownText::setAccessibleName(m_nameField, QStringLiteral("Database Name"));
    // A name longer than the field holds is replaced whole by what the user
    // types; edits store the field's value, never a slice.
    FieldText::setTooLong(m_nameField, FieldText::TooLong::Replace);
    // Qt sends textEdited for the user's edits and not for setText(), so typing reaches the model
    // while a programmatic setText() on the field doesn't come back as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { m->setName(FieldText::value(m_nameField)); });
    // Return and the Save button share rename(). The enabled state set in refresh() governs the
    // button alone.
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { m->rename(); });
    nameRow->addWidget(m_nameField, 1);
    m_saveName = new PGButton(QStringLiteral("Save"), PGButton::Kind::Ghost, w);
    connect(m_saveName, &QAbstractButton::clicked, this, [this] { m->rename(); });
    nameRow->addWidget(m_saveName);
    nameBlock->addLayout(nameRow);
    col->addLayout(nameBlock);

    auto* typeBlock = new QVBoxLayout;
    typeBlock->setSpacing(5);
    typeBlock->addWidget(
        Label::plain(QStringLiteral("Database Type & Version"), PGFont::system(11), Theme::muted(), w));
    auto* typeBox = new RoundedFrame(6, Theme::alpha(Theme::raised(), 0.5), Theme::border(), w);
    typeBox->setMinimumHeight(28);
    auto* th = new QHBoxLayout(typeBox);
    th->setContentsMargins(8, 0, 8, 0);
    m_type = Label::plain(QString(), PGFont::system(12), Theme::faint(), typeBox);
    th->addWidget(m_type, 1);
    typeBlock->addWidget(typeBox);
    col->addLayout(typeBlock);

    auto* privateBox = new RoundedFrame(8, Theme::alpha(Theme::canvas(), 0.4), Theme::border(), w);
    auto* ph = new QHBoxLayout(privateBox);
    ph->setContentsMargins(10, 10, 10, 10);
    ph->setSpacing(12);
    auto* pv = new QVBoxLayout;
    pv->setSpacing(3);
    pv->addWidget(Label::plain(QStringLiteral("Private-only access"), PGFont::system(12, QFont::Medium), Theme::text(),
                               privateBox));
    // Made without a parent: it becomes a child of privateBox when pv is added to ph, the layout
    // installed on that box.
    m_privateNote = DBRichText::label(QString(), PGFont::system(11), Theme::faint());
    pv->addWidget(m_privateNote);
    ph->addLayout(pv, 1);
    ph->addSpacing(8);
    m_privateSpin = new Spinner(12, privateBox);
    ph->addWidget(m_privateSpin, 0, Qt::AlignTop);
    m_private = new DBSwitch(false, true, [this] { m->confirmPrivate(); }, privateBox);
    ShownText::setAccessibleName(m_private, QStringLiteral("Private-only access"));
    ph->addWidget(m_private, 0, Qt::AlignTop);
    col->addWidget(privateBox);

    m_general = new StatusLine(w);
    col->addWidget(m_general);
}

QString DbSettingsGeneral::typeText() const { return m_type->text(); }

void DbSettingsGeneral::refresh()
{
    const DBSettingsForm& f = m->form();
    const std::optional<DBDetail::D> d = m->db();
    const CanvasNode& node = m->context().node;
    FieldText::show(m_nameField, f.name); // the database's name, unchanged until edited
    m_saveName->setText(f.nameBusy ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_saveName->setEnabled(f.canRename(d, node));
    m_type->setText(DBSettingsForm::typeLine(d, node));
    const QFont mono = PGFont::mono(11);
    // The host name is made from the node's slug on each refresh: a slug of orders-db shows as
    // orders-db.internal, in monospace between two plain pieces.
    m_privateNote->setText(
        DBRichText::plain(QStringLiteral("Drop the public listener and reach this database only over the project's "
                                         "private network via "))
        + DBRichText::span(node.slug() + QStringLiteral(".internal"), Theme::muted(), mono)
        + DBRichText::plain(QStringLiteral(". Requires project private networking.")));
    m_privateSpin->setVisible(f.privateBusy);
    // privateOnly is optional: with no value the switch shows off and is disabled, so off alone
    // doesn't prove that the setting is off. With true and privateBusy set it shows on, disabled,
    // beside the spinner.
    m_private->setOn(f.privateOnly.value_or(false));
    m_private->setDisabled(f.privateBusy || !f.privateOnly);
    m_general->setStatus(f.generalError, f.generalDone);
}
