#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// The caller's workspaces ("projects") in the order GET /projects lists them,
// as full Workspace records (id, name, slug, counts, isOwner, role, owner,
// pinned). Every signed-in caller sees the same list.
struct WorkspacesState {
    QJsonArray projects;
    int nextId = 1;

    // Loads data/workspaces.json.
    void load();

    // The index of the workspace with `slug`, -1 when none.
    qsizetype indexOf(const QString& slug) const;
    QJsonObject at(qsizetype i) const { return projects.at(i).toObject(); }
    void replace(qsizetype i, const QJsonObject& w) { projects.replace(i, w); }
    bool isOwned(qsizetype i) const;

    void setPinned(qsizetype i, bool pinned);
    void remove(qsizetype i) { projects.removeAt(i); }
    // Renames workspace i (its slug follows the name, unique) and returns the
    // renamed record.
    QJsonObject rename(qsizetype i, const QString& name);

    // Adds a workspace owned by the caller at the end of the list and returns it.
    QJsonObject create(const QString& name);

    // A slug made from a name (lower-case letters and digits joined by "-"),
    // made unique among the listed workspaces; `except` keeps its own slug free.
    QString uniqueSlug(const QString& name, const QString& except = QString()) const;

    // The confirmation code that deleting `slug` asks for: the same for the
    // same slug, upper-case letters and digits.
    static QString deleteCode(const QString& slug);

    // {"id", "name", "slug"} of a workspace record.
    static QJsonObject brief(const QJsonObject& w);
};

} // namespace lp
