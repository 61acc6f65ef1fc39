#include "user/tabs/serviceconfig/SettingsGeneral.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QLabel>

SettingsGeneral::SettingsGeneral(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("gearshape"), QStringLiteral("General Settings"),
                QStringLiteral("Basic information about this service."), Theme::info(), parent),
      m(model)
{
    setTrailing(parts.button(QStringLiteral("general"), QStringLiteral("Save"), [model] { model->saveGeneral(); }));
    m_name = new SFInput(QString(), false);
    m_name->setAccessibleName(QStringLiteral("Service Name"));
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { m->setField(QStringLiteral("name"), t); });
    m_slug = new QLabel;
    m_slug->setTextFormat(Qt::PlainText);
    m_slug->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_slug->setFont(PGFont::system(12));
    m_slug->setMinimumHeight(28);
    m_slug->setContentsMargins(8, 0, 8, 0);
    m_slug->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,128); border: 1px solid %4; "
                                         "border-radius: 6px; color: %5; }")
                              .arg(Theme::canvas().red())
                              .arg(Theme::canvas().green())
                              .arg(Theme::canvas().blue())
                              .arg(Theme::border().name(), Theme::faint().name()));
    addContent(SettingsParts::row({new SFField(QStringLiteral("Service Name"), m_name),
                                   new SFField(QStringLiteral("Internal Slug"), m_slug)}));
    m_desc = new SFInput(QStringLiteral("e.g. API backend"), false);
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString& t) { m->setField(QStringLiteral("desc"), t); });
    addContent(new SFField(QStringLiteral("Description (optional)"), m_desc));
    addContent(parts.line(QStringLiteral("general")));
}

void SettingsGeneral::refresh()
{
    const SettingsForm& f = m->form();
    m_name->setValue(f.name);
    m_slug->setText(m->slug());
    m_desc->setValue(f.desc);
}
