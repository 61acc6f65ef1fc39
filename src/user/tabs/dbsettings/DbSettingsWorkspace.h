#pragma once

#include "core/records/Workspace.h"

#include <QList>
#include <QString>
#include <QWidget>

class DBSettingsModel;
class GhostButton;
class PGButton;
class PGSelect;
class StatusLine;

// The workspace part of a database's Settings tab: the move to another
// workspace with its picker.
class DbSettingsWorkspace : public QWidget {
    Q_OBJECT
public:
    explicit DbSettingsWorkspace(DBSettingsModel* model, QWidget* parent = nullptr);

    void refresh();

    GhostButton* moveButton() const { return m_moveOpen; }
    QWidget* pickerRow() const { return m_pickerRow; }
    PGSelect* targetPicker() const { return m_target; }
    PGButton* moveGoButton() const { return m_moveGo; }
    StatusLine* transferLine() const { return m_transferLine; }

private:
    void refreshTargets();

    DBSettingsModel* m;
    GhostButton* m_moveOpen;
    QWidget* m_pickerRow;
    PGSelect* m_target = nullptr;
    QList<Workspace> m_targetsShown; // the options the picker was made from
    PGButton* m_moveGo;
    StatusLine* m_transferLine;
};
