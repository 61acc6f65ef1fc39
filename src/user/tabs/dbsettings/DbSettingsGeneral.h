#pragma once

#include <QWidget>

class DBInput;
class DBSettingsModel;
class DBSwitch;
class PGButton;
class Label;
class Spinner;
class StatusLine;

// The general settings of a database's Settings tab: the name with its Save
// button, the type and version, and the private-only switch.
class DbSettingsGeneral : public QWidget {
    Q_OBJECT
public:
    explicit DbSettingsGeneral(DBSettingsModel* model, QWidget* parent = nullptr);

    void refresh();

    DBInput* nameField() const { return m_nameField; }
    PGButton* saveNameButton() const { return m_saveName; }
    QString typeText() const;
    DBSwitch* privateSwitch() const { return m_private; }
    StatusLine* generalLine() const { return m_general; }

private:
    DBSettingsModel* m;
    DBInput* m_nameField;
    PGButton* m_saveName;
    Label* m_type;
    Label* m_privateNote;
    Spinner* m_privateSpin;
    DBSwitch* m_private;
    StatusLine* m_general;
};
