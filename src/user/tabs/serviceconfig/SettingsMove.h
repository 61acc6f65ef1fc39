#pragma once

#include "user/tabs/serviceconfig/SFSection.h"

#include <QList>
#include <QString>

#include <utility>

class PGButton;
class PGSelect;
class SettingsModel;
class StatusLine;

// The Workspace section of the Settings tab: the panel that moves the service
// to another workspace of the same owner.
class SettingsMove : public SFSection {
    Q_OBJECT
public:
    explicit SettingsMove(SettingsModel* model, QWidget* parent = nullptr);

    void refresh();

private:
    SettingsModel* m;
    PGButton* m_moveOpen;
    QWidget* m_movePanel;
    PGSelect* m_moveTarget;
    QList<std::pair<QString, QString>> m_moveShown;
    PGButton* m_moveGo;
    StatusLine* m_moveError;
};
