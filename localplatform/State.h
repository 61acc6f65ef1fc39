#pragma once

#include "state/AccountState.h"

#include "state/AdminState.h"
#include "state/AuthState.h"
#include "state/BillingState.h"
#include "state/BackupState.h"
#include "state/CanvasState.h"
#include "state/PeopleState.h"
#include "state/PreviewState.h"
#include "state/NeighbourState.h"
#include "state/ServiceConfigState.h"
#include "state/CreateState.h"
#include "state/DatabaseSettingsState.h"
#include "state/DatabaseState.h"
#include "state/DnsState.h"
#include "state/DomainsState.h"
#include "state/ExplorerState.h"
#include "state/ServiceCoreState.h"
#include "state/ServersState.h"
#include "state/LogsState.h"
#include "state/MeshPolicyState.h"
#include "state/MeshDevicesState.h"
#include "state/MeshState.h"
#include "state/MonitoringState.h"
#include "state/StorageState.h"
#include "state/ShellState.h"
#include "state/WorkspacesState.h"

#include <QUrl>

namespace lp {

// Everything the local platform knows, one member per area. An area adds its
// own state type under state/ and one member here; its routes receive the
// whole State so they can consult other areas (every /api route asks `auth`
// whether the caller is signed in), but they change only their own area's
// state. An event that other areas must follow (a workspace renamed or
// deleted) goes through the functions below, which let each area update its
// own state.
struct State {
    QUrl origin; // "https://127.0.0.1:<port>" once the server listens
    AuthState auth;
    AccountState account; // the signed-in user's password and two-factor settings

    AdminState admin;
    BillingState billing;
    CanvasState canvas;
    DatabaseState databases; // details of the canvas's databases
    DatabaseSettingsState databaseSettings; // migrations under way and how the last ones ended
    PeopleState people;
    ServersState servers; // SSH runner targets, deploy tasks, own machines
    ServiceConfigState serviceConfig;
    CreateState create;
    DomainsState domains;
    DnsState dns; // the Domains pane's Cloudflare accounts, zones and records
    PreviewState previews;
    ServiceCoreState servicecore;
    LogsState logs;
    MonitoringState monitoring;
    NeighbourState neighbours;
    MeshState mesh;            // each workspace's Mesh network
    MeshPolicyState meshPolicy; // its people, sign-ins, policy history and access view
    MeshDevicesState meshDevices; // its devices, members and join keys
    StorageState storage;
    ShellState shell;
    WorkspacesState workspaces;
    ExplorerState explorer;
    BackupState backups;

    // A workspace's slug changed (a rename): what other areas keep under the
    // old slug moves to the new one.
    void workspaceRenamed(const QString& oldSlug, const QString& newSlug);
    // A workspace is gone: other areas forget what they kept for it.
    void workspaceDeleted(const QString& slug);
};

} // namespace lp
