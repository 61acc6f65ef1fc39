#pragma once

#include "core/mesh/MeshDevices.h"
#include "kit/frames/PGSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MeshDeviceItems;
class MeshListView;
class MeshWaitingItems;
class PGBanner;
class PGButton;
class PGLinkSignIn;
class PGPanel;
class PGPendingRow;
class PGSegmented;
class Label;
class QLineEdit;
class QMenu;
class QVBoxLayout;
class Session;

// The Devices tab: the error and isolation banners, the devices waiting for
// approval (a list and the decision for the chosen one), the device table
// with its filter, search and per-device action menu, and the link sign-in
// card for those who may act. The state lives in MeshDevicesModel.
class PGDevicesPanel : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString slug;
        bool canAct = false;
        QString dnsSuffix;
        std::function<void()> onAddDevice;
    };

    PGDevicesPanel(Session* session, Args args, QWidget* parent = nullptr);

    MeshDevicesModel* model() const { return m_model; }
    MeshDeviceText::Filter filter() const { return m_filter; }
    void setFilter(MeshDeviceText::Filter filter);
    void setSearch(const QString& q);

    MeshListView* table() const { return m_table; }
    MeshDeviceItems* items() const { return m_items; }
    MeshListView* waitingTable() const { return m_waitingTable; }
    PGPendingRow* pendingRow() const { return m_pending; }
    PGPanel* waitingPanel() const { return m_waitingPanel; }
    PGPanel* devicesPanel() const { return m_devicesPanel; }
    PGBanner* errorBanner() const { return m_error; }
    PGBanner* isolationBanner() const { return m_isolation; }
    PGLinkSignIn* linkSignIn() const { return m_link; }
    PGSegmented* filterRow() const { return m_filterRow; }
    QLineEdit* searchField() const { return m_search; }
    Label* noMatch() const { return m_noMatch; }
    QWidget* emptyState() const { return m_empty; }
    PGSheet* sheet() const { return m_sheet; }
    bool isShowingContent() const;

    // The action menu of a device (entries in order; those that do not apply
    // are left out).
    QMenu* actionMenu(const PGMeshNode& node);
    void openMenu(int row, const QPoint& globalPos);
    // The copy button beside a device's address: the address to the
    // clipboard, and a check mark in its place for a moment.
    void copyAddress(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderTable();
    void renderPending();
    void openChanged();
    void run(const PGMeshNode& node, const MeshDeviceAction& action, std::function<void()> finished = {});

    MeshDevicesModel* m_model;
    Args m_args;
    MeshDeviceText::Filter m_filter = MeshDeviceText::Filter::All;
    QString m_q;
    QVBoxLayout* m_col;
    QWidget* m_spinner;
    QWidget* m_content;
    PGBanner* m_error;
    PGBanner* m_isolation;
    PGPanel* m_waitingPanel;
    QWidget* m_waitingNone;
    QWidget* m_waitingBox;
    MeshWaitingItems* m_waitingItems;
    MeshListView* m_waitingTable;
    QVBoxLayout* m_waitingCol;
    PGPendingRow* m_pending = nullptr;
    PGPanel* m_devicesPanel;
    PGSegmented* m_filterRow = nullptr;
    QLineEdit* m_search;
    QWidget* m_tableBox;
    QWidget* m_empty;
    MeshDeviceItems* m_items;
    MeshListView* m_table;
    Label* m_noMatch;
    PGLinkSignIn* m_link = nullptr;
    QPointer<PGSheet> m_sheet;
    QString m_filterKey;
    int m_copies = 0;
};
