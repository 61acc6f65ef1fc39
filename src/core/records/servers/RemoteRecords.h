#pragma once

#include "core/Decode.h"

#include <QList>
#include <QString>

#include <optional>

// The records of the SSH runner side of the Servers pane: targets, their
// deploy tasks and steps, the step presets the platform offers, and the
// replies of a connection test and of a task run. JSON keys equal the field
// names.

// One SSH runner target.
struct PGRemoteServer {
    QString id;
    QString name;
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<QString> username;
    std::optional<QString> authType; // "key" for a private key; anything else is a password
    std::optional<bool> hasPassphrase;
    std::optional<qint64> taskCount;

    static PGRemoteServer read(const dec::Obj& o)
    {
        return {o.req<QString>("id"),           o.req<QString>("name"),        o.opt<QString>("host"),
                o.opt<qint64>("port"),          o.opt<QString>("username"),    o.opt<QString>("authType"),
                o.opt<bool>("hasPassphrase"),   o.opt<qint64>("taskCount")};
    }
    bool operator==(const PGRemoteServer&) const = default;

    bool usesKey() const { return authType == QStringLiteral("key"); }
    // "user@host:port": "root" without a user (an empty one stays empty),
    // "not-configured" without a host or with an empty one, 22 without a port.
    QString endpoint() const
    {
        return username.value_or(QStringLiteral("root")) + QLatin1Char('@')
               + (host && !host->isEmpty() ? *host : QStringLiteral("not-configured")) + QLatin1Char(':')
               + (port ? QString::number(*port) : QStringLiteral("22"));
    }
};

// GET "/remote/servers"; no list reads as none.
struct PGRemoteServerList {
    std::optional<QList<PGRemoteServer>> servers;
    static PGRemoteServerList read(const dec::Obj& o) { return {o.opt<QList<PGRemoteServer>>("servers")}; }
};

// One command of a pipeline. An absent name or directory differs from an
// empty one. A command can hold a whole script: it is kept as UTF-8.
struct PGStep {
    std::optional<QString> name;
    std::optional<QString> cwd;
    TextLines command;

    static PGStep read(const dec::Obj& o)
    {
        return {o.opt<QString>("name"), o.opt<QString>("cwd"), o.req<TextLines>("command")};
    }
    bool operator==(const PGStep&) const = default;
};

// One saved pipeline of a target.
struct PGDeployTask {
    QString id;
    QString name;
    std::optional<QList<PGStep>> steps;

    static PGDeployTask read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("name"), o.opt<QList<PGStep>>("steps")};
    }
    bool operator==(const PGDeployTask&) const = default;
    QList<PGStep> stepList() const { return steps.value_or(QList<PGStep>{}); }
};

// GET "/remote/servers/<id>/tasks".
struct PGDeployTaskList {
    static constexpr bool ReadsLongText = true;
    std::optional<QList<PGDeployTask>> tasks;
    static PGDeployTaskList read(const dec::Obj& o) { return {o.opt<QList<PGDeployTask>>("tasks")}; }
};

// A command template offered for new steps: "{{ key }}" marks where a
// field's value goes.
struct PGPreset {
    struct Field {
        QString key;
        QString label;
        std::optional<QString> placeholder; // also the input's starting value
        static Field read(const dec::Obj& o)
        {
            return {o.req<QString>("key"), o.req<QString>("label"), o.opt<QString>("placeholder")};
        }
        bool operator==(const Field&) const = default;
    };
    QString id;
    QString name;
    QString templ; // "template" on the wire
    std::optional<QString> cwdField;
    std::optional<QList<Field>> fields;

    static PGPreset read(const dec::Obj& o)
    {
        return {o.req<QString>("id"), o.req<QString>("name"), o.req<QString>("template"), o.opt<QString>("cwdField"),
                o.opt<QList<Field>>("fields")};
    }
    bool operator==(const PGPreset&) const = default;
    bool hasFields() const { return fields && !fields->isEmpty(); }
};

// GET "/remote/presets" (read as optional: null is no list).
struct PGPresetList {
    std::optional<QList<PGPreset>> presets;
    static PGPresetList read(const dec::Obj& o) { return {o.opt<QList<PGPreset>>("presets")}; }
};

// POST "/remote/servers/<id>/test".
struct PGTestResult {
    bool ok = false;
    std::optional<QString> message;
    static PGTestResult read(const dec::Obj& o) { return {o.req<bool>("ok"), o.opt<QString>("message")}; }
    bool operator==(const PGTestResult&) const = default;
};

// POST "/remote/tasks/<id>/run", answered when the pipeline has finished.
// The output can run to megabytes: it is kept as UTF-8 with its lines.
struct PGRunResult {
    static constexpr bool ReadsLongText = true;
    std::optional<bool> ok;
    std::optional<QString> status;
    std::optional<qint64> exitCode;
    std::optional<TextLines> output;
    static PGRunResult read(const dec::Obj& o)
    {
        return {o.opt<bool>("ok"), o.opt<QString>("status"), o.opt<qint64>("exitCode"), o.opt<TextLines>("output")};
    }
};

// GET "/remote/tasks/<id>/runs" (read as optional), the newest run first.
struct PGRunList {
    struct R {
        std::optional<QString> status; // "running", "success", or a finished run that failed
        std::optional<qint64> exitCode;
        std::optional<TextLines> output;
        std::optional<QString> startedAt;
        static R read(const dec::Obj& o)
        {
            return {o.opt<QString>("status"), o.opt<qint64>("exitCode"), o.opt<TextLines>("output"),
                    o.opt<QString>("startedAt")};
        }
    };
    static constexpr bool ReadsLongText = true;
    std::optional<QList<R>> runs;
    static PGRunList read(const dec::Obj& o) { return {o.opt<QList<R>>("runs")}; }
};
