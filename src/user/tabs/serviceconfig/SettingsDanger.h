#pragma once

#include "kit/frames/RoundedFrame.h"

class PGButton;
class SBSolidButton;
class SettingsModel;
class SettingsParts;

// The Danger Zone of the Settings tab: restart and delete, each asked first.
class SettingsDanger : public RoundedFrame {
    Q_OBJECT
public:
    SettingsDanger(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    PGButton* m_restart;
    SBSolidButton* m_delete;
};
