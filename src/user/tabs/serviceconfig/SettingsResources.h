#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

class Label;
class QSlider;
class SettingsModel;
class SettingsParts;

// The Resources section of the Settings tab: CPU and memory steps on two
// sliders with the monthly cost beside them; saving asks first.
class SettingsResources : public SFSection {
    Q_OBJECT
public:
    SettingsResources(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    QSlider* m_cpu = nullptr;
    QSlider* m_mem = nullptr;
    Label* m_cpuLabel = nullptr;
    Label* m_memLabel = nullptr;
    Label* m_costMain = nullptr;
    Label* m_costFull = nullptr;
};
