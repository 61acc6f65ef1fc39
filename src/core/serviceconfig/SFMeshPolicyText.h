#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The workspace's Mesh access policy is JSON with comments and trailing
// commas; the tab reads the tags it defines.
namespace SFMeshPolicyText {

// Drops "//" and "/* */" comments and trailing commas outside strings.
QString strip(const QString& text);

// The member names of the policy's "tagOwners" object without `pendingTag`,
// in code-point order; empty when the text is absent or does not parse.
QStringList tagOwners(const std::optional<QString>& text, const std::optional<QString>& pendingTag);

} // namespace SFMeshPolicyText
