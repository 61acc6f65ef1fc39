/*
 * Edits the host, user name and token used to pull private images. Each user edit goes into the
 * model's form under its own field name, and refresh() writes the form back, so a typed token
 * lasts in the form between passes. Save only calls saveRegistryPressed, which leaves the next
 * step to the model.
 */
#include "user/tabs/serviceconfig/SettingsRegistry.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

SettingsRegistry::SettingsRegistry(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("lock"), QStringLiteral("Private Registry"),
                QStringLiteral("Pull private images using your registry credentials."), Theme::warn(), parent),
      m(model)
{
    setTrailing(
        parts.button(QStringLiteral("registry"), QStringLiteral("Save"), [model] { model->saveRegistryPressed(); }));
    m_regUrl = new SFInput(QStringLiteral("ghcr.io"), true);
    ShownText::setAccessibleName(m_regUrl, QStringLiteral("Registry"));
    m_regUrl->setTooLong(FieldText::TooLong::Replace);
    connect(m_regUrl, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("regUrl"), m_regUrl->value()); });
    m_regUser = new SFInput(QStringLiteral("org-or-user"), false);
    m_regUser->setTooLong(FieldText::TooLong::Replace);
    connect(m_regUser, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("regUser"), m_regUser->value()); });
    m_regTok = new SFSecretInput(QString());
    connect(m_regTok, &SFSecretInput::textEdited, this, [this] { m->setField(QStringLiteral("regTok"), m_regTok->text()); });
    addContent(SettingsParts::row({new SFField(QStringLiteral("Registry"), m_regUrl),
                                   new SFField(QStringLiteral("Username"), m_regUser),
                                   new SFField(QStringLiteral("Token / PAT"), m_regTok)}));
    // Shares the key "registry" with the Save button, which ties this line to that button's
    // result.
    addContent(parts.line(QStringLiteral("registry")));
}

void SettingsRegistry::refresh()
{
    const SettingsForm& f = m->form();
    m_regUrl->setValue(f.regUrl);
    m_regUser->setValue(f.regUser);
    m_regTok->setText(f.regTok);
    // The field itself shows only the form's own regTok; a stored token changes nothing but this
    // hint, so an empty field with "(set)" does not mean the token is missing.
    m_regTok->setPlaceholder(f.hasStoredRegistry() ? QStringLiteral("•••••••• (set)") : QStringLiteral("ghp_…"));
}
