#pragma once

#include "core/records/servers/RemoteRecords.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PGBanner;
class PGButton;
class PresetChips;
class QLineEdit;
class QVBoxLayout;
class ServersModel;

// The card in which a new deploy task is written: a name, preset chips and
// the ordered command steps with their working directories. "Save task"
// sends it through the model; the card's state lives while it is shown.
class TaskForm : public QWidget {
    Q_OBJECT
public:
    TaskForm(ServersModel* model, const QString& serverId, const QList<PGPreset>& presets, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    QList<PGStep> steps() const { return m_steps; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }

    void addPreset(const PGPreset& preset);
    void addStep();
    void removeStep(int index);
    void submit();

    QLineEdit* nameField() const { return m_nameField; }
    QLineEdit* commandField(int index) const;
    QLineEdit* cwdField(int index) const;
    PGButton* saveButton() const { return m_save; }
    // The preset chips (nullptr: no presets).
    PresetChips* presetChips() const { return m_chips; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildSteps();
    void showError();

    QPointer<ServersModel> m_model;
    QString m_serverId;
    QList<PGPreset> m_presets;
    QString m_name;
    QList<PGStep> m_steps;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_sheetOpen = false;

    QLineEdit* m_nameField;
    QWidget* m_stepBox;
    QVBoxLayout* m_stepLayout;
    QList<QLineEdit*> m_commands;
    QList<QLineEdit*> m_cwds;
    PGBanner* m_banner;
    PGButton* m_save;
    PresetChips* m_chips = nullptr;
};
