/*
 * Picks a selection, orders and filters workspaces for a switcher, and builds the texts shown with
 * them, keeping nothing between calls. Callers pass the result of ordered() to firstMatch() and
 * lines(), because lines() places its section labels by watching the pin state change from one row
 * to the next. isPinned() and matches() are the shared tests, so order, labels and search agree
 * only while callers pass the same overrides and query.
 */
#include "core/workspaces/WorkspaceRules.h"

#include "core/Text.h"

#include <QTextBoundaryFinder>

// The result is an entry of `projects`, not `current` itself, so changed fields arrive with the
// selection. A current slug missing from the list falls through to the stored one.
std::optional<Workspace> WorkspaceRules::selectionAfterLoad(const QList<Workspace>& projects,
                                                            const std::optional<Workspace>& current,
                                                            const std::optional<QString>& storedSlug)
{
    if (projects.isEmpty())
        return std::nullopt;
    if (current) {
        for (const Workspace& w : projects)
            if (w.slug == current->slug)
                return w;
    }
    if (storedSlug) {
        for (const Workspace& w : projects)
            if (w.slug == *storedSlug)
                return w;
    }
    // Only the server's flag counts here: local overrides are not passed in, so a pin made locally
    // gives no preference.
    for (const Workspace& w : projects)
        if (w.pinned.value_or(false))
            return w;
    return projects.first();
}

bool WorkspaceRules::isPinned(const Workspace& w, const PinOverrides& overrides)
{
    // A stored false wins as well, so a workspace the server pins can be unpinned locally.
    const auto it = overrides.constFind(w.id);
    if (it != overrides.constEnd())
        return *it;
    return w.pinned.value_or(false);
}

QList<Workspace> WorkspaceRules::ordered(const QList<Workspace>& projects, const PinOverrides& overrides)
{
    // A stable partition keeps the server's order within each block.
    QList<Workspace> out;
    out.reserve(projects.size());
    for (const Workspace& w : projects)
        if (isPinned(w, overrides))
            out.append(w);
    for (const Workspace& w : projects)
        if (!isPinned(w, overrides))
            out.append(w);
    return out;
}

bool WorkspaceRules::matches(const Workspace& w, const QString& query)
{
    return query.isEmpty() || Text::shownContains(w.name, query);
}

std::optional<Workspace> WorkspaceRules::firstMatch(const QList<Workspace>& ordered, const QString& query)
{
    for (const Workspace& w : ordered)
        if (matches(w, query))
            return w;
    return std::nullopt;
}

QList<WorkspaceRules::Line> WorkspaceRules::lines(const QList<Workspace>& ordered, const QString& query,
                                                  const PinOverrides& overrides)
{
    QList<Line> out;
    bool first = true;
    bool previousPinned = false;
    // With an empty query, pin states true, true, false give the label "Pinned", two rows, the
    // label "All workspaces" and one row. If the first row is unpinned, the "All workspaces" label
    // opens the list instead.
    for (const Workspace& w : ordered) {
        if (!matches(w, query))
            continue;
        const bool pinned = isPinned(w, overrides);
        if (query.isEmpty()) {
            if (first)
                out.append({Line::Kind::Label, pinned ? QStringLiteral("Pinned") : QStringLiteral("All workspaces"), {}, false});
            else if (previousPinned && !pinned)
                out.append({Line::Kind::Label, QStringLiteral("All workspaces"), {}, false});
        }
        out.append({Line::Kind::Row, {}, w, pinned});
        first = false;
        previousPinned = pinned;
    }
    return out;
}

QString WorkspaceRules::countLine(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" workspaces \u00B7 switch, pin or manage");
}

QString WorkspaceRules::noMatchLine(const QString& query)
{
    return QStringLiteral("No workspace matches \u201C") + query + QStringLiteral("\u201D.");
}

QString WorkspaceRules::avatarLetter(const QString& name)
{
    if (name.isEmpty())
        return {};
    // One user-perceived character (a letter with its accents, an emoji...).
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // The boundary is counted in UTF-16 units, so an emoji made of a surrogate pair stays whole.
    // Upper-casing can lengthen the result: "ß" becomes "SS".
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

std::optional<Workspace> WorkspaceRules::nextAfterDelete(const QList<Workspace>& workspaces, const Workspace& target)
{
    for (const Workspace& w : workspaces)
        if (w.slug != target.slug)
            return w;
    return std::nullopt;
}
