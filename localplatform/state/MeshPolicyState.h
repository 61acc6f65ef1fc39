#pragma once

#include "MeshDevicesState.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lp {

// A device of a person as the people list shows it.
struct MeshPersonDevice {
    QString id;
    QString name;
    std::optional<QString> hostname;
    std::optional<bool> online;
    std::optional<QString> lastSeen;
    std::optional<bool> signedIn;
    std::optional<QString> ipv4;

    static MeshPersonDevice fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A member of the workspace (or a former one) with the devices they signed
// in. A `stubborn` person's first block leaves a device signed in and a key
// working, so the app meets a partly refused block; it never goes on the wire.
struct MeshPerson {
    struct Block {
        std::optional<QString> since;
        std::optional<QString> reason;
        std::optional<qint64> keysLeft;
    };
    QString userId;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> role;
    std::optional<QString> meshUser; // none: no network name yet
    std::optional<Block> blocked;
    QList<MeshPersonDevice> devices;
    bool stubborn = false;

    static MeshPerson fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A network user that is no member of the workspace, and its devices.
struct MeshUnlinkedUser {
    QString meshUser;
    QList<MeshPersonDevice> devices;

    static MeshUnlinkedUser fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A device's account sign-in waiting for (or past) a decision.
struct MeshSignIn {
    struct Device {
        QString name;
        std::optional<QString> hostname;
    };
    struct Person {
        std::optional<QString> name;
        std::optional<QString> email;
    };
    QString id;
    QString status; // "waiting", "done", "rejected", "expired", "disowned"
    std::optional<Device> device;
    std::optional<QString> createdAt;
    std::optional<QString> expiresAt;
    std::optional<Person> person;

    static MeshSignIn fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A policy test that names a host that is not a device.
struct MeshPolicyTest {
    qint64 index = 0;
    std::optional<QString> src;
    std::optional<QString> reason;
    std::optional<qint64> line;

    static MeshPolicyTest fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A saved version of the policy.
struct MeshPolicyVersion {
    qint64 version = 0;
    std::optional<QString> source; // "bootstrap", "drift", "editor", "rollback"
    std::optional<QString> message;
    std::optional<QString> createdAt;
    std::optional<QString> content;
    std::optional<QList<MeshPolicyTest>> skippedTests;

    static MeshPolicyVersion fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A starting point for a rule added from the access view.
struct MeshRuleTemplate {
    QString id;
    QString title;
    std::optional<QString> description;
    QStringList src;
    QStringList dst;
    QString ports;

    static MeshRuleTemplate fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// A workspace's Mesh people, sign-ins, policy history, rule templates and the
// devices the access view knows. The live policy text and its version stay
// where the status routes keep them (NeighbourState's policy text,
// MeshState's version); each saved version is also listed here.
struct MeshPolicyWorkspace {
    QList<MeshPerson> people;
    QList<MeshPerson> former;
    QList<MeshUnlinkedUser> unlinked;
    QList<MeshSignIn> signIns;          // newest first
    QList<MeshPolicyVersion> versions;  // oldest first
    QList<MeshDevice> devices;          // the access view's devices
    QList<MeshRuleTemplate> templates;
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
    static QJsonObject access(const QString& content, const QList<MeshDevice>& devices);
    // The policy tests that name a host that is not a device.
    static QList<MeshPolicyTest> unresolvableTests(const QString& content, const QList<MeshDevice>& devices);

    // The text with one rule added before the end of "acls" (and the tags
    // it needs added to "tagOwners"); `diff` gets a unified diff, `added` the
    // tags added.
    static QString withRule(const QString& content, const QJsonArray& src, const QJsonArray& dst, const QString& ports,
                            const QString& note, QString* diff, QStringList* added);
};

} // namespace lp
