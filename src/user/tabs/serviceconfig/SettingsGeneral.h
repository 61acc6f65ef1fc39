#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

class Label;
class SFInput;
class SettingsModel;
class SettingsParts;

// The General section of the Settings tab: the service's name, its slug and
// its description, saved together.
class SettingsGeneral : public SFSection {
    Q_OBJECT
public:
    SettingsGeneral(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    SFInput* m_name;
    Label* m_slug;
    SFInput* m_desc;
};
