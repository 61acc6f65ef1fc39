#pragma once

#include "core/records/Workspace.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The decisions of the workspace switcher that need no widgets: which
// workspace is selected after a load, the display order with pinned ones
// first, the search, and the rows with their section labels.
class WorkspaceRules {
public:
    WorkspaceRules() = delete;

    using PinOverrides = QHash<QString, bool>; // workspace id -> local pin state

    // The selection after a load of "/projects". None means "leave the
    // selection as it is": no list, an empty list, or (never) nothing chosen.
    // The current selection's fresh copy by slug wins, then the slug stored
    // under "workspace", then the first workspace the server marks pinned,
    // then the first. Slugs compare exactly.
    static std::optional<Workspace> selectionAfterLoad(const QList<Workspace>& projects,
                                                       const std::optional<Workspace>& current,
                                                       const std::optional<QString>& storedSlug);

    // The local pin state when there is one, else the server's (absent = false).
    static bool isPinned(const Workspace& w, const PinOverrides& overrides);

    // Pinned workspaces in server order, then the others in server order.
    static QList<Workspace> ordered(const QList<Workspace>& projects, const PinOverrides& overrides);

    // Empty query, or the lower-cased name contains the lower-cased query
    // (untrimmed). Only the name is searched.
    static bool matches(const Workspace& w, const QString& query);

    // The first workspace of `ordered` that matches, if any (the Return key).
    static std::optional<Workspace> firstMatch(const QList<Workspace>& ordered, const QString& query);

    // One line of the list: a section label ("Pinned" / "All workspaces") or a row.
    struct Line {
        enum class Kind { Label, Row };
        Kind kind = Kind::Row;
        QString label;      // Label
        Workspace workspace; // Row
        bool pinned = false; // Row: effective pin state
    };
    // The matching workspaces of `ordered`, each preceded by its section
    // label while the query is empty.
    static QList<Line> lines(const QList<Workspace>& ordered, const QString& query, const PinOverrides& overrides);

    // "N workspaces · switch, pin or manage" (never singular).
    static QString countLine(qsizetype count);
    // "No workspace matches “query”."
    static QString noMatchLine(const QString& query);
    // The first character of a name, upper-cased ("" for an empty name).
    static QString avatarLetter(const QString& name);

    // The next selection after deleting `target`, chosen only from the list
    // the opener passed: the first other entry, or none when nothing is left.
    static std::optional<Workspace> nextAfterDelete(const QList<Workspace>& workspaces, const Workspace& target);
};
