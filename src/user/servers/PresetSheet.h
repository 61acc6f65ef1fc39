#pragma once

#include "core/records/servers/RemoteRecords.h"

#include <QHash>
#include <QObject>

#include <functional>

class PGSheet;
class QLineEdit;
class QWidget;

// Asks for the values of a preset's fields and builds the step (the values
// go into the template literally). Return adds, Escape cancels.
class PresetSheet : public QObject {
    Q_OBJECT
public:
    PresetSheet(const PGPreset& preset, std::function<void()> onCancel, std::function<void(const PGStep&)> onAdd,
                QWidget* parent);
    void present();
    void add();
    PGSheet* sheet() const { return m_sheet; }
    QLineEdit* input(const QString& key) const { return m_inputs.value(key); }
    PGStep build() const;

private:
    PGPreset m_preset;
    std::function<void()> m_onCancel;
    std::function<void(const PGStep&)> m_onAdd;
    QHash<QString, QString> m_values;
    QHash<QString, QLineEdit*> m_inputs;
    PGSheet* m_sheet;
    bool m_done = false;
};
