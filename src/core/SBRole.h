#pragma once

#include <QHash>
#include <QString>

#include <optional>

struct Workspace;

// How the client names the roles a person holds in a workspace. A role stays
// the plain string the server sends; lookups are exact and case-sensitive, and
// a missing or unknown role reads "Developer".
class SBRole {
public:
    SBRole() = delete;

    // Role string to display label ("owner", "admin", "developer", "viewer", "member").
    static const QHash<QString, QString>& label();
    // Role string to a one-line description of what the role may do ("admin", "developer", "viewer").
    static const QHash<QString, QString>& hint();

    // The display label of a role; an absent role reads as "developer".
    static QString name(const std::optional<QString>& role);

    // The role line of a workspace: "Owner" for an owned workspace, else the
    // role's label, followed by " · shared by " and the owner's name when the
    // owner has a non-empty name.
    static QString describe(const Workspace& workspace);
};
