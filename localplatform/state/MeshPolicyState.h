#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// A workspace's Mesh people, sign-ins, policy history, rule templates and the
// devices the access view knows. The live policy text and its version stay
// where the status routes keep them (NeighbourState's policy text,
// MeshState's version); each saved version is also listed here.
struct MeshPolicyWorkspace {
    QJsonArray people;   // PGPerson; "_stubborn": the first block leaves a device and a key
    QJsonArray former;
    QJsonArray unlinked;
    QJsonArray signIns;  // newest first
    QJsonArray versions; // oldest first: {version, source, message, createdAt, content, skippedTests}
    QJsonArray devices;  // the access view's devices
    QJsonArray templates;
};

struct MeshPolicyState {
    QHash<QString, MeshPolicyWorkspace> workspaces; // by slug

    // Loads data/meshpolicy.json.
    void load();

    // The live policy record `out` (version, content) completed with when it
    // was saved, the tests it skipped and its isolation report.
    void addLiveDetails(QJsonObject& out, const QString& ws) const;
    // Whether a text keeps devices waiting for approval cut off: a rule
    // from "*" lets them through.
    static QJsonObject isolation(const QString& content);

    // HuJSON to JSON: comments and trailing commas go, strings stay.
    static QString stripHuJSON(const QString& text);
    // The policy text as a JSON object; none when it does not parse. `error`
    // and `line` tell why.
    static std::optional<QJsonObject> parse(const QString& text, QString* error = nullptr, int* line = nullptr);

    // The access view of a policy: {devices, rules, paths, notEvaluated}.
    static QJsonObject access(const QString& content, const QJsonArray& devices);
    // The policy tests that name a host that is not a device.
    static QJsonArray unresolvableTests(const QString& content, const QJsonArray& devices);

    // The text with one rule added before the end of "acls" (and the tags
    // it needs added to "tagOwners"); `diff` gets a unified diff, `added` the
    // tags added.
    static QString withRule(const QString& content, const QJsonArray& src, const QJsonArray& dst, const QString& ports,
                            const QString& note, QString* diff, QStringList* added);
};

} // namespace lp
