/*
 * Maps role strings to display texts through two constant tables, each built on its first use and
 * shared by reference afterwards. name() reads the label table with a fallback, and describe()
 * builds a workspace's role line on top of it.
 */
#include "core/SBRole.h"

#include "core/records/Workspace.h"

const QHash<QString, QString>& SBRole::label()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("owner"), QStringLiteral("Owner")},
        {QStringLiteral("admin"), QStringLiteral("Admin")},
        {QStringLiteral("developer"), QStringLiteral("Developer")},
        {QStringLiteral("viewer"), QStringLiteral("Viewer")},
        {QStringLiteral("member"), QStringLiteral("Developer")},
    };
    return table;
}

const QHash<QString, QString>& SBRole::hint()
{
    // Has no entry for "owner" or "member"; a plain value() lookup of those gives an empty string.
    static const QHash<QString, QString> table{
        {QStringLiteral("admin"),
         QStringLiteral("Everything except deleting or transferring the workspace. Manages people and security "
                        "settings.")},
        {QStringLiteral("developer"),
         QStringLiteral("Deploys, restarts, env vars, domains, backups and the terminal. Can't delete services or "
                        "databases.")},
        {QStringLiteral("viewer"),
         QStringLiteral("Read only. Sees services, logs and metrics; passwords and variable values stay hidden.")},
    };
    return table;
}

QString SBRole::name(const std::optional<QString>& role)
{
    // An absent role is replaced here, an unknown one by the default of the lookup below.
    const QString key = role.value_or(QStringLiteral("developer"));
    return label().value(key, QStringLiteral("Developer"));
}

QString SBRole::describe(const Workspace& w)
{
    // An absent flag counts as not owned.
    if (w.isOwner.value_or(false))
        return QStringLiteral("Owner");
    const QString roleLabel = name(w.role);
    if (w.owner && w.owner->name && !w.owner->name->isEmpty())
        return roleLabel + QStringLiteral(" \u00B7 shared by ") + *w.owner->name;
    return roleLabel;
}
