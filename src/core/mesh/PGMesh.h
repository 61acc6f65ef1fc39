#pragma once

#include "core/Tone.h"

#include <QString>
#include <QStringList>

#include <optional>

// The shared words and policy-text functions of the Mesh pane. Colours are
// named by a tone that the views map to the palette (core has no widgets).
namespace PGMesh {

using Tone = ::Tone;

struct Label {
    QString title;
    Tone tone;
    bool operator==(const Label&) const = default;
};

// The title and tone of a network's status word ("running" -> "Running",
// Ok...); none for a word outside the table (compared exactly).
std::optional<Label> statusLabel(const QString& status);
// The same, with a word outside the table shown as "Error" in Bad.
Label statusPill(const QString& status);

// HuJSON (JSON with // and /* */ comments and trailing commas) to plain
// JSON. String literals are never touched. A line comment becomes one line
// feed and ends at a line feed, a carriage return or a CR LF pair (the line
// end itself is dropped with it); a block comment becomes one space; a comma
// whose next non-white-space character is "}" or "]" is dropped.
QString stripHuJSON(const QString& text);

// The keys of the top-level member `member` (an object) of a policy text,
// ordered by the first place the quoted key occurs in the stripped text; a
// key that never occurs quoted sorts last. Empty for an absent or unreadable
// text, a top level that is not an object, or a member that is not an object.
QStringList keys(const QString& member, const std::optional<QString>& text);
// The same for several members at once (the text read once): one list per
// member, in order.
QList<QStringList> keys(const QStringList& members, const std::optional<QString>& text);

// The tags a device can be given: the keys of "tagOwners" without the
// pending tag.
QStringList tagOwners(const std::optional<QString>& text, const std::optional<QString>& pendingTag);

} // namespace PGMesh
