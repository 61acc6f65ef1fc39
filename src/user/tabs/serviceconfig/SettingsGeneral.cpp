/*
 * Edits a service's name and description through a two-way link with the model. Typing goes into
 * the model's form at once through setField, and refresh() copies the form back into the widgets.
 * The handlers listen to textEdited, which Qt emits for user edits but not for setText. Nothing is
 * sent until the Save button calls saveGeneral.
 */
#include "user/tabs/serviceconfig/SettingsGeneral.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "kit/controls/BoxedLabel.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include "kit/controls/Label.h"

SettingsGeneral::SettingsGeneral(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("gearshape"), QStringLiteral("General Settings"),
                QStringLiteral("Basic information about this service."), Theme::info(), parent),
      m(model)
{
    setTrailing(parts.button(QStringLiteral("general"), QStringLiteral("Save"), [model] { model->saveGeneral(); }));
    m_name = new SFInput(QString(), false);
    ShownText::setAccessibleName(m_name, QStringLiteral("Service Name"));
    m_name->setTooLong(FieldText::TooLong::Replace);
    connect(m_name, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("name"), m_name->value()); });
    // Alpha 128 of 255 makes the fill about half opaque, which sets the read-only slug apart; it
    // has no edit handler, and its text can only be selected with the mouse.
    QColor slugFill = Theme::canvas();
    slugFill.setAlpha(128);
    m_slug = new BoxedLabel(QString(), PGFont::system(12), Theme::faint(), BoxedLabel::field(slugFill, 9, 1));
    m_slug->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_slug->setMinimumHeight(28);
    addContent(SettingsParts::row({new SFField(QStringLiteral("Service Name"), m_name),
                                   new SFField(QStringLiteral("Internal Slug"), m_slug)}));
    m_desc = new SFInput(QStringLiteral("e.g. API backend"), false);
    m_desc->setTooLong(FieldText::TooLong::Replace);
    connect(m_desc, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("desc"), m_desc->value()); });
    addContent(new SFField(QStringLiteral("Description (optional)"), m_desc));
    // The key has to equal the one given to the Save button, since SettingsParts finds both the
    // spinner and the result by it.
    addContent(parts.line(QStringLiteral("general")));
}

void SettingsGeneral::refresh()
{
    const SettingsForm& f = m->form();
    m_name->setValue(f.name);
    m_slug->setText(m->slug());
    m_desc->setValue(f.desc);
}
