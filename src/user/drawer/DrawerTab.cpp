/*
 * Maps drawer tabs to and from their display names and chooses which tabs a node gets, in display
 * order. Names are found by enum value, and the reverse lookup scans the same table, so the two
 * directions cannot disagree.
 */
#include "user/drawer/DrawerTab.h"

namespace {
// Entries must follow the order of DrawerTab::Value: volumes is 10 and finds "Storage". A missing
// entry would leave a null pointer at the end.
const char* const Names[DrawerTab::Count] = {
    "SSH",   "Terminal", "Remote Desktop", "Connect",  "Setup",    "Overview", "Deployments",
    "PR Previews", "Domains", "Variables", "Storage", "Mesh",  "Security", "Visitors",
    "Usage", "Logs",     "Cron",           "Settings", "Data Explorer", "Backups",
};
} // namespace

QString DrawerTab::rawValue() const { return QString::fromLatin1(Names[m_v]); }

std::optional<DrawerTab> DrawerTab::fromRawValue(const QString& text)
{
    for (int i = 0; i < Count; ++i)
        if (text == QLatin1String(Names[i]))
            return DrawerTab(Value(i));
    return std::nullopt;
}

QList<DrawerTab> DrawerTab::all()
{
    QList<DrawerTab> out;
    for (int i = 0; i < Count; ++i)
        out.append(DrawerTab(Value(i)));
    return out;
}

QList<DrawerTab> DrawerTab::tabs(const CanvasNode& node, bool meshOn)
{
    if (const DatabaseItem* db = node.database()) {
        // Only this comparison ignores letter case. A database without a type gets the fuller list
        // below.
        if (db->dbType.value_or(QString()).toLower() == QLatin1String("redis"))
            return {connect, variables, usage, logs, settings};
        return {connect, explorer, variables, backups, usage, logs, settings};
    }
    const ServiceItem* svc = node.service();
    const std::optional<QString> type = svc ? svc->serviceType : std::nullopt;
    if (type == QLatin1String("blank"))
        return {ssh, terminal, overview, variables, usage, logs, settings};
    if (type == QLatin1String("windows"))
        return {rdp, usage, logs, settings};
    if (type == QLatin1String("marketplace")) {
        QList<DrawerTab> out{connect};
        if (svc->templateId == QLatin1String("openclaw"))
            out.append(setup);
        out.append({overview, variables, usage, logs, settings});
        return out;
    }
    // Nodes with any other service type, or with none, end up here.
    QList<DrawerTab> out{overview, deployments, previews, domains, variables, volumes};
    if (meshOn)
        out.append(mesh);
    out.append({security, visitors, usage, logs, cron, terminal, settings});
    return out;
}
