#pragma once

#include "kit/frames/Card.h"

#include <QStringList>

class SettingsModel;

// The Recent Changes card of the Settings tab: the service's last writes from
// the audit log.
class SettingsRecent : public Card {
    Q_OBJECT
public:
    explicit SettingsRecent(const SettingsModel* model, QWidget* parent = nullptr);

    void refresh();

private:
    const SettingsModel* m;
    QWidget* m_rows = nullptr;
    QStringList m_key; // per shown row: its id, its line and its time
};
