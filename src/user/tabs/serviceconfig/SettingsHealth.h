#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

class SFInput;
class SFIntInput;
class SettingsModel;
class SettingsParts;

// The Health Check section of the Settings tab: the HTTP path and the three
// numbers (interval, timeout, retries), each kept in its range as typed.
class SettingsHealth : public SFSection {
    Q_OBJECT
public:
    SettingsHealth(SettingsModel* model, SettingsParts& parts, QWidget* parent = nullptr);

    void refresh();
    // Types `value` into a number field ("hcInt", "hcTo", "hcRetry") and commits it, as the user would.
    void typeNumber(const QString& key, qint64 value);

private:
    SettingsModel* m;
    SFInput* m_hcPath;
    SFIntInput* m_hcInt;
    SFIntInput* m_hcTo;
    SFIntInput* m_hcRetry;
};
