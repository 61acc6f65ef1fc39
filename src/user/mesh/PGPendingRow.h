#pragma once

#include "core/mesh/MeshDevices.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class PGButton;
class PGCheck;
class PGTagPicker;
class Label;

// The decision about one waiting device: the tags it gets, whether its key
// expiry is turned off, Remove and Approve. The decision itself lives in
// the devices model (MeshDevicesModel::Decision): the row shows it, hands
// every change back through `onChange`, Approve to `onApprove` and Remove
// to `onRemove` (the panel confirms first). It sends nothing. Without the
// right to act it only says who can approve.
class PGPendingRow : public QWidget {
    Q_OBJECT
public:
    using Decision = MeshDevicesModel::Decision;
    struct Calls {
        std::function<void(const QStringList& tags, bool noExpiry)> onChange;
        std::function<void()> onApprove;
        std::function<void()> onRemove;
    };

    PGPendingRow(const PGMeshNode& node, bool canAct, const QStringList& tagOptions, const Decision& decision,
                 Calls calls, QWidget* parent = nullptr);

    QString nodeId() const { return m_node.id; }
    void setTagOptions(const QStringList& options);
    // Shows the device's decision as the model has it now.
    void render(const Decision& decision);
    QStringList tags() const { return m_decision.tags; }
    bool noExpiry() const { return m_decision.noExpiry; }
    bool busy() const { return m_decision.busy; }
    PGButton* approveButton() const { return m_approve; }
    PGButton* removeButton() const { return m_remove; }
    PGTagPicker* picker() const { return m_picker; }
    PGCheck* expiryBox() const { return m_check; }

private:
    PGMeshNode m_node;
    Decision m_decision;
    Calls m_calls;
    PGTagPicker* m_picker = nullptr;
    PGCheck* m_check = nullptr;
    PGButton* m_remove = nullptr;
    PGButton* m_approve = nullptr;
};
