#pragma once

#include "core/records/mesh/MeshNetwork.h"
#include "kit/frames/PGSheet.h"
#include "kit/frames/PGTypeToConfirmSheet.h"

#include <QStringList>

#include <functional>

class PGButton;
class PGFieldLabel;
class PGTagPicker;
class QLineEdit;

// The sheets of the Devices tab. They hold only the user's input, send
// nothing and never close themselves: the panel passes its busy flag in
// (setBusy), does the work in the callback and dismisses the sheet.

// Change a device's tags.
class PGTagsSheet : public PGSheet {
    Q_OBJECT
public:
    PGTagsSheet(const PGMeshNode& node, const QStringList& options, const QString& pendingTag,
                std::function<void()> onClose, std::function<void(const QStringList&)> onSave,
                QWidget* parent = nullptr);
    void setBusy(bool busy);
    QStringList tags() const { return m_tags; }
    PGTagPicker* picker() const { return m_picker; }
    PGButton* saveButton() const { return m_save; }

private:
    void render();

    QStringList m_options;
    QStringList m_tags;
    bool m_busy = false;
    PGTagPicker* m_picker;
    PGButton* m_cancel;
    PGButton* m_save;
};

// Give a device a new name (the DNS-label rule).
class PGRenameSheet : public PGSheet {
    Q_OBJECT
public:
    PGRenameSheet(const PGMeshNode& node, const QString& dnsSuffix, std::function<void()> onClose,
                  std::function<void(const QString&)> onSave, QWidget* parent = nullptr);
    void setBusy(bool busy);
    QLineEdit* field() const { return m_field; }
    PGButton* renameButton() const { return m_save; }
    PGFieldLabel* fieldLabel() const { return m_label; }

private:
    void render();

    PGMeshNode m_node;
    QString m_suffix;
    bool m_busy = false;
    QLineEdit* m_field;
    PGFieldLabel* m_label;
    PGButton* m_cancel;
    PGButton* m_save;
};
