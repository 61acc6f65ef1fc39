#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

class SFInput;
class SFSecretInput;
class SettingsModel;
class SettingsParts;

// The Private Registry section of the Settings tab: host, user name and
// token; the token is never read back, the placeholder tells whether one is
// stored.
class SettingsRegistry : public SFSection {
    Q_OBJECT
public:
    SettingsRegistry(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    SFInput* m_regUrl;
    SFInput* m_regUser;
    SFSecretInput* m_regTok;
};
