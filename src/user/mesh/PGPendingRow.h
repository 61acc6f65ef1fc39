#pragma once

#include "core/records/mesh/MeshNetwork.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class PGButton;
class PGCheck;
class PGTagPicker;
class QLabel;

// The decision about one waiting device: the tags it gets, whether its key
// expiry is turned off (ticked at first), Remove and Approve. It sends
// nothing: Approve hands the choice to the panel and stays busy until the
// panel calls back; Remove asks the panel to confirm. Without the right to
// act it only says who can approve.
class PGPendingRow : public QWidget {
    Q_OBJECT
public:
    using Approve = std::function<void(const QStringList& tags, bool noExpiry, std::function<void()> finished)>;

    PGPendingRow(const PGMeshNode& node, bool canAct, const QStringList& tagOptions, Approve onApprove,
                 std::function<void()> onRemove, QWidget* parent = nullptr);

    QString nodeId() const { return m_node.id; }
    void setTagOptions(const QStringList& options);
    QStringList tags() const { return m_tags; }
    bool noExpiry() const { return m_noExpiry; }
    bool busy() const { return m_busy; }
    PGButton* approveButton() const { return m_approve; }
    PGButton* removeButton() const { return m_remove; }
    PGTagPicker* picker() const { return m_picker; }
    PGCheck* expiryBox() const { return m_check; }

private:
    void update();

    PGMeshNode m_node;
    QStringList m_tags;
    bool m_noExpiry = true;
    bool m_busy = false;
    Approve m_onApprove;
    PGTagPicker* m_picker = nullptr;
    PGCheck* m_check = nullptr;
    PGButton* m_remove = nullptr;
    PGButton* m_approve = nullptr;
};
