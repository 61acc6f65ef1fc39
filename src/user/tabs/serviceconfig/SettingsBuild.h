#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

#include <QStringList>

class PGSelect;
class SFInput;
class SFSwitch;
class SettingsModel;
class SettingsParts;

// The Build & Deploy section of the Settings tab: the branch, the commands
// and the Dockerfile (saved together), and the auto-deploy and PR-preview
// switches (each sent at once).
class SettingsBuild : public SFSection {
    Q_OBJECT
public:
    SettingsBuild(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    PGSelect* m_branch;
    QStringList m_branchShown;
    SFInput* m_startCmd;
    QWidget* m_repoRow;
    SFInput* m_buildCmd;
    SFInput* m_dockerfile;
    SFSwitch* m_auto;
    SFSwitch* m_pr;
};
