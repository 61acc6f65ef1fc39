#pragma once

#include "core/records/billing/PGAddons.h"
#include "core/records/servers/OwnNodeRecords.h"
#include "core/records/servers/RemoteRecords.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The rules of the Servers pane that need no widget and no network: what
// forms send, what the lists say, how a preset becomes a step and when a run
// counts as done.
namespace ServersRules {

bool isBlank(const QString& text); // nothing left after trimSpaces

// --- registering a target ---

// The SSH port as typed: an optional "+" or "-" and ASCII digits, nothing
// else (no trimming), within a signed 64-bit integer; otherwise 22. The TCP
// range is the server's to check.
qint64 parsePort(const QString& text);

struct RegisterForm {
    QString name;
    QString host;
    QString port = QStringLiteral("22");
    QString username = QStringLiteral("root");
    QString authType = QStringLiteral("password"); // "password" or "key"
    QString secret;
    QString passphrase;
};
// Whether the register button may send (name and host not blank, a secret).
bool canRegister(const RegisterForm& form);
// The body of POST "/remote/servers". The passphrase goes only with a key:
// a passphrase left in the hidden field of the password mode stays here.
QJsonObject registerBody(const RegisterForm& form);

// --- the runner list ---

qint64 taskCount(const QList<PGRemoteServer>& servers); // missing counts 0
int keyCount(const QList<PGRemoteServer>& servers);     // authType exactly "key"
// "2 targets · 3 tasks · 1 with SSH key · encrypted at rest · synced 5m ago".
QString runnerSummary(const QList<PGRemoteServer>& servers, const std::optional<QDateTime>& loadedAt,
                      const QDateTime& now);
QString plural(qint64 n, const QString& noun); // "1 task", "0 tasks"
QString authLabel(const PGRemoteServer& server); // "SSH key" or "Password"
// The texts below quote what the server chose (a name, a host, a user) by
// its shown slice (Text::shownSlice, start and end): they are shown, measured
// and read aloud, never copied or sent, so a name of megabytes makes a line
// of a few thousand characters.
QString shownEndpoint(const PGRemoteServer& server); // "<user>@<host>:<port>"
QString deleteServerTitle(const QString& name);  // Delete server "<name>" and all its tasks?
QString deleteTaskTitle(const QString& name);    // Delete task "<name>"?

// --- deploy tasks ---

// "01", "02" ... "99", "100".
QString stepNumber(int index);
// The body of POST "/remote/servers/<id>/tasks", or none when the name is
// blank or no step has a command that is not blank.
std::optional<QJsonObject> taskBody(const QString& name, const QList<PGStep>& steps);
inline const QString RequiredText = QStringLiteral("Task name and at least one command are required.");

// The value a preset field contributes: what the user typed (even empty),
// else its placeholder, else empty; trimmed of spaces and tabs.
QString presetValue(const PGPreset::Field& field, const QHash<QString, QString>& values);
// Replaces every "{{ key }}" (any whitespace inside the braces, the key
// exact) in `text` with `value` taken literally: "$1" and "\" stay as typed.
QString substitute(const QString& text, const QString& key, const QString& value);
// The step a preset sheet adds: fields in order, each into the text the
// earlier ones produced; the cwd field becomes the working directory.
PGStep presetStep(const PGPreset& preset, const QHash<QString, QString>& values);
// The step a preset without fields adds at once.
PGStep plainPresetStep(const PGPreset& preset);

// --- runs ---

// The verdict of a run reply: ok true, status "success" and exit code 0.
bool runSucceeded(const PGRunResult& r);
bool runSucceeded(const PGRunList::R& r);
// Whether the newest recorded run is the one started at `start`: finished,
// dated, and started at most 5 s before `start` (or any time after).
bool runTaken(const PGRunList::R& r, const QDateTime& start);
constexpr int RunWaitMs = 1500;
constexpr int RunAttempts = 4;
QString unconfirmedText(const QString& errorText);
QString commandCount(int n); // "1 command", "0 commands"

// --- own servers ---

enum class NodeState { Online, Offline, Waiting };
NodeState nodeState(const PGOwnNode& node);
QString nodeStateText(NodeState state); // "Online", "Offline", "Waiting for the agent"
QString gb(const std::optional<double>& megabytes);
QString resourcesLine(const PGOwnNode& node); // "4 vCPU · 8 GB · 160 GB"
QString countsLine(const PGOwnNode& node);    // "1 service · 0 dbs"
QString hostLine(const PGOwnNode& node);      // "<publicIp> · <domainSuffix>", each its shown slice
QString nodesSub(const QList<PGOwnNode>& nodes, bool loading);
bool entitled(const PGAddons& addons); // holds "own_servers"
QSet<QString> connectedIds(const QList<PGOwnNode>& nodes);
// The command with every occurrence of the code masked by eight bullets
// (an empty code masks nothing).
QString maskedCommand(const QString& command, const QString& code);
// The name a pairing asks for: trimmed, "My server" when blank.
QString pairingName(const QString& typed);

} // namespace ServersRules
