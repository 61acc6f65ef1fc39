#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Session;

// Turning a workspace's Mesh network on: the network-name rule, the name
// made from the workspace slug, the field's input filter and the request.
namespace MeshEnable {

// What is wrong with a network name, or none when it is valid: 3 to 32
// lower-case ASCII letters, digits and dashes, starting and ending with a
// letter or digit, no "--".
std::optional<QString> problem(const QString& name);
// A valid name made from any text ("Acme Platform (EU)" -> "acme-platform-eu"),
// or empty text when none can be made.
QString suggest(const QString& text);
// What the name field keeps of an edit: lower-cased, only ASCII letters,
// digits and "-", at most 32 characters.
QString filter(const QString& text);

// POST ".../mesh/enable" with {"label": label}, owned by the session so it
// finishes when the panel has gone: on success the toast "Mesh is on[: url]"
// and the Mesh-changed signal. `done` runs with `context` (unless it is gone)
// with none on success or the error's text ("Mesh could not be turned on"
// when it has none).
void turnOn(Session* session, const QString& slug, const QString& label, QObject* context,
            std::function<void(const std::optional<QString>& error)> done);

} // namespace MeshEnable
