/*
 * Turns the server's JSON replies about the access policy into plain structs: the policy text and
 * its versions, the outcome of checks, the devices, rules and paths of the access view, and the
 * templates and previews for adding a rule. Each read() lists its fields in declaration order,
 * because the braces fill the struct by position. A field read with req has to be in the reply,
 * while one read with opt lands in a std::optional that can stay empty. The structs share no state
 * and need no order of calls, but PGMeshTest recurs in several replies, so a change to it reaches
 * all of those.
 */
#pragma once

#include "core/Decode.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QList>
#include <QString>

#include <optional>

// The access policy of a workspace's Mesh network and what it allows (same
// decoding rules as MeshNetwork.h).

// A test of the policy that the server can't run (compared by value).
struct PGMeshTest {
    qint64 index = 0;
    std::optional<QString> src;
    std::optional<QString> reason;
    std::optional<qint64> line;
    static PGMeshTest read(const dec::Obj& o)
    {
        return {o.req<qint64>("index"), o.opt<QString>("src"), o.opt<QString>("reason"), o.opt<qint64>("line")};
    }
    // Compares every field, and an empty optional equals only another empty one: a test without a
    // line differs from one whose line is 0.
    bool operator==(const PGMeshTest&) const = default;
};

// A problem the server found in a policy text (compared by value).
struct PGMeshProblem {
    std::optional<QString> code;
    QString message;
    std::optional<qint64> line;
    std::optional<qint64> column;
    static PGMeshProblem read(const dec::Obj& o)
    {
        // line and column have the same type, so exchanging just these two calls, or just the two
        // fields, would still compile and silently swap the values.
        return {o.opt<QString>("code"), o.req<QString>("message"), o.opt<qint64>("line"), o.opt<qint64>("column")};
    }
    bool operator==(const PGMeshProblem&) const = default;
};

// GET ".../mesh/policy": the live policy.
struct PGMeshPolicy {
    qint64 version = 0;
    QString content;
    // No value means the reply gave no such list, which is not the same as an empty list; test the
    // optional before going through it.
    std::optional<QList<PGMeshTest>> skippedTests;
    std::optional<QString> savedAt;
    std::optional<QString> pendingTag;
    std::optional<PGIsolation> isolation;
    static PGMeshPolicy read(const dec::Obj& o)
    {
        return {o.req<qint64>("version"),       o.req<QString>("content"),   o.opt<QList<PGMeshTest>>("skippedTests"),
                o.opt<QString>("savedAt"),      o.opt<QString>("pendingTag"), o.opt<PGIsolation>("isolation")};
    }
};

// POST ".../mesh/policy/validate".
struct PGMeshValidate {
    // read() sets every field, so the default matters only for a record built without it: false
    // keeps an unfilled result from passing as a valid policy.
    bool ok = false;
    // Both lists are required, so a policy without problems has to arrive with an empty list; a
    // reply that lacks the list does not decode.
    QList<PGMeshProblem> problems;
    QList<PGMeshTest> unresolvableTests;
    static PGMeshValidate read(const dec::Obj& o)
    {
        return {o.req<bool>("ok"), o.req<QList<PGMeshProblem>>("problems"),
                o.req<QList<PGMeshTest>>("unresolvableTests")};
    }
};

// One entry of the version history (identity: version).
struct PGPolicyVersion {
    // History entries carry no policy text; PGPolicyVersionDetail has these same fields plus the
    // content.
    qint64 version = 0;
    std::optional<QString> source;
    std::optional<QString> message;
    std::optional<QString> createdAt;
    std::optional<QList<PGMeshTest>> skippedTests;
    static PGPolicyVersion read(const dec::Obj& o)
    {
        return {o.req<qint64>("version"), o.opt<QString>("source"), o.opt<QString>("message"),
                o.opt<QString>("createdAt"), o.opt<QList<PGMeshTest>>("skippedTests")};
    }
};

// GET ".../mesh/policy/versions" (null: no record).
struct PGPolicyVersions {
    QList<PGPolicyVersion> versions;
    static PGPolicyVersions read(const dec::Obj& o) { return {o.req<QList<PGPolicyVersion>>("versions")}; }
};

// GET ".../mesh/policy/versions/<n>" (null: no record).
struct PGPolicyVersionDetail {
    qint64 version = 0;
    QString content;
    std::optional<QString> source;
    std::optional<QString> message;
    std::optional<QString> createdAt;
    std::optional<QList<PGMeshTest>> skippedTests;
    static PGPolicyVersionDetail read(const dec::Obj& o)
    {
        return {o.req<qint64>("version"),    o.req<QString>("content"),   o.opt<QString>("source"),
                o.opt<QString>("message"),   o.opt<QString>("createdAt"), o.opt<QList<PGMeshTest>>("skippedTests")};
    }
};

// PUT ".../mesh/policy", POST ".../mesh/policy/rollback".
struct PGSaved {
    qint64 version = 0;
    std::optional<QList<PGMeshTest>> skippedTests;
    static PGSaved read(const dec::Obj& o)
    {
        return {o.req<qint64>("version"), o.opt<QList<PGMeshTest>>("skippedTests")};
    }
};

// A device as the access view knows it (identity: id).
struct PGAccessDevice {
    QString id;
    QString name;
    std::optional<QString> user;
    std::optional<QList<QString>> tags;
    // Three states: true, false and not told. A bare "if (online)" asks only whether there is a
    // value and is also true for a stored false, so use value_or or dereference it.
    std::optional<bool> online;
    std::optional<bool> pending;
    static PGAccessDevice read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),          o.req<QString>("name"), o.opt<QString>("user"),
                o.opt<QList<QString>>("tags"), o.opt<bool>("online"),  o.opt<bool>("pending")};
    }
};

// One rule of the live policy as the server worked it out (identity: kind
// followed by the decimal index, "acl2").
struct PGAccessRule {
    QString kind;
    qint64 index = 0;
    std::optional<qint64> line;
    QList<QString> src;
    QList<QString> dst;
    QList<QString> ports;
    bool evaluated = false;
    std::optional<QString> note;
    std::optional<qint64> pairs;
    static PGAccessRule read(const dec::Obj& o)
    {
        return {o.req<QString>("kind"),        o.req<qint64>("index"),       o.opt<qint64>("line"),
                o.req<QList<QString>>("src"),  o.req<QList<QString>>("dst"), o.req<QList<QString>>("ports"),
                o.req<bool>("evaluated"),      o.opt<QString>("note"),       o.opt<qint64>("pairs")};
    }
    // The index is added in base ten without padding, so "acl" with 12 gives "acl12". The kind is
    // needed because rules of two kinds can have the same index. The result is unique as long as
    // no kind ends in a digit: "acl1" with 2 would also give "acl12".
    QString identity() const { return kind + QString::number(index); }
};

// One path that the live policy allows.
struct PGAccessPath {
    QString from;
    // read() requires neither to nor address, so a path can decode with one, both or none of them;
    // check each before use.
    std::optional<QString> to;
    std::optional<QString> address;
    QList<QString> ports;
    std::optional<QString> proto;
    QList<QString> rules;
    std::optional<bool> selfOnly;
    static PGAccessPath read(const dec::Obj& o)
    {
        return {o.req<QString>("from"),         o.opt<QString>("to"),     o.opt<QString>("address"),
                o.req<QList<QString>>("ports"), o.opt<QString>("proto"),  o.req<QList<QString>>("rules"),
                o.opt<bool>("selfOnly")};
    }
};

// GET ".../mesh/access" (null: no record).
struct PGAccess {
    // Both texts are required, so a single entry without its reason makes the whole access reply
    // unreadable.
    struct NotEval {
        QString where;
        QString reason;
        static NotEval read(const dec::Obj& o) { return {o.req<QString>("where"), o.req<QString>("reason")}; }
    };
    QList<PGAccessDevice> devices;
    QList<PGAccessRule> rules;
    QList<PGAccessPath> paths;
    QList<NotEval> notEvaluated;
    static PGAccess read(const dec::Obj& o)
    {
        return {o.req<QList<PGAccessDevice>>("devices"), o.req<QList<PGAccessRule>>("rules"),
                o.req<QList<PGAccessPath>>("paths"), o.req<QList<NotEval>>("notEvaluated")};
    }
};

// POST ".../mesh/access/verify" (null: no record).
struct PGVerify {
    bool ok = false;
    // An empty count means that the server gave none; showing it as 0 would state a result that
    // the reply does not contain.
    std::optional<qint64> checked;
    // A number here, while PGAccessPath::selfOnly is a flag.
    std::optional<qint64> selfOnly;
    std::optional<qint64> notChecked;
    QString message;
    static PGVerify read(const dec::Obj& o)
    {
        return {o.req<bool>("ok"), o.opt<qint64>("checked"), o.opt<qint64>("selfOnly"), o.opt<qint64>("notChecked"),
                o.req<QString>("message")};
    }
};

// A starting point of the add-a-rule sheet (identity: id).
struct PGRuleTemplate {
    QString id;
    QString title;
    std::optional<QString> description;
    QList<QString> src;
    QList<QString> dst;
    // One text, unlike the lists of ports in PGAccessRule and PGAccessPath, so it can't be passed
    // on as a list without being converted.
    QString ports;
    static PGRuleTemplate read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),         o.req<QString>("title"),      o.opt<QString>("description"),
                o.req<QList<QString>>("src"), o.req<QList<QString>>("dst"), o.req<QString>("ports")};
    }
};

// GET ".../mesh/policy/templates" (null: no record).
struct PGRuleTemplates {
    QList<PGRuleTemplate> templates;
    static PGRuleTemplates read(const dec::Obj& o) { return {o.req<QList<PGRuleTemplate>>("templates")}; }
};

// POST ".../mesh/policy/rules/preview" (null: no record).
struct PGRulePreview {
    qint64 baseVersion = 0;
    QString summary;
    QList<QString> addedTags;
    QString diff;
    static PGRulePreview read(const dec::Obj& o)
    {
        return {o.req<qint64>("baseVersion"), o.req<QString>("summary"), o.req<QList<QString>>("addedTags"),
                o.req<QString>("diff")};
    }
};

// POST ".../mesh/policy/rules".
struct PGRuleAdded {
    qint64 version = 0;
    // Optional here but required in PGRulePreview, so code that shows both needs a fallback for
    // this one.
    std::optional<QString> summary;
    static PGRuleAdded read(const dec::Obj& o) { return {o.req<qint64>("version"), o.opt<QString>("summary")}; }
};
