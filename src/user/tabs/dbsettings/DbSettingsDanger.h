#pragma once

#include <QWidget>

class DBInput;
class DBSettingsModel;
class DBTintButton;
class PGButton;
class Label;
class Spinner;
class StatusLine;

// The danger zone of a database's Settings tab: the restart, and the deletion
// behind a typed code.
class DbSettingsDanger : public QWidget {
    Q_OBJECT
public:
    explicit DbSettingsDanger(DBSettingsModel* model, QWidget* parent = nullptr);

    void refresh();
    // Opens the deletion panel with its field focused.
    void openDelete();

    PGButton* restartButton() const { return m_restart; }
    DBTintButton* deleteButton() const { return m_delete; }
    QWidget* deletePanel() const { return m_deletePanel; }
    QString deleteInstruction() const;
    DBInput* deleteField() const { return m_deleteField; }
    DBTintButton* confirmDeleteButton() const { return m_confirmDelete; }
    StatusLine* dangerLine() const { return m_dangerLine; }

private:
    QWidget* buildDeletePanel();

    DBSettingsModel* m;
    PGButton* m_restart;
    Spinner* m_restartSpin;
    DBTintButton* m_delete;
    QWidget* m_deletePanel;
    Label* m_deleteInstruction = nullptr;
    DBInput* m_deleteField = nullptr;
    DBTintButton* m_confirmDelete = nullptr;
    StatusLine* m_dangerLine;
};
