#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lp {

// A service as the canvas lists it (the client reads it as ServiceItem).
struct CanvasService {
    QString id;
    QString name;
    QString slug;
    std::optional<QString> repoUrl;
    std::optional<QString> branch;
    std::optional<qint64> port;
    std::optional<QString> domain;
    std::optional<QString> deploymentType;
    std::optional<QString> status;
    std::optional<QString> lastDeployedAt;
    std::optional<QString> createdAt;
    std::optional<bool> autoDeployEnabled;
    std::optional<QString> serviceType;
    std::optional<QString> cpuSaturatedSince;
    std::optional<QString> templateId;
    std::optional<QString> countryCode;
    std::optional<QString> nodeName;
    std::optional<QString> nodeId;

    // Members of another type than the record's are dropped, unknown ones ignored.
    static CanvasService fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
    bool isRepo() const { return repoUrl && !repoUrl->isEmpty(); }
};

// A database as the canvas lists it (the client reads it as DatabaseItem).
struct CanvasDatabase {
    QString id;
    QString name;
    QString slug;
    std::optional<QString> status;
    std::optional<qint64> port;
    std::optional<QString> host;
    std::optional<QString> dbType;
    std::optional<QString> dbVersion;
    std::optional<QString> createdAt;
    std::optional<QString> countryCode;

    static CanvasDatabase fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};

// The services and databases of each workspace (by slug) as the canvas lists
// them, and the live figures of their containers. A workspace without an
// entry has neither. Other areas read and change them only through the
// functions below.
struct CanvasState {
    struct Project {
        QList<CanvasService> services;
        QList<CanvasDatabase> databases;
    };
    QHash<QString, Project> projects;

    // Live figures: each stats request moves them a little (a random walk),
    // so a canvas that polls sees them change.
    quint64 statsPass = 0;
    bool moveFigures = true; // tests may hold the figures still

    // Loads data/canvas.json.
    void load();

    Project& project(const QString& slug) { return projects[slug]; }
    bool hasWorkspace(const QString& ws) const { return projects.contains(ws); }
    // The workspace's services and databases now live under another slug.
    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug) { projects.remove(slug); }
    // The slug a service or database called `name` gets: lower-case letters
    // and digits, every other run of characters one "-" ("node" when none).
    static QString slugOf(const QString& name);
    // `name`'s slug, numbered ("-2", "-3"...) until no node of the workspace has it.
    QString uniqueSlug(const QString& ws, const QString& name) const;

    // One service or database by slug (nullptr when the workspace has none).
    const CanvasService* service(const QString& ws, const QString& slug) const;
    const CanvasDatabase* database(const QString& ws, const QString& slug) const;
    // The workspace's databases (none when it has no entry).
    QList<CanvasDatabase> databasesOf(const QString& ws) const { return projects.value(ws).databases; }
    // A service or a database of the workspace has this slug.
    bool hasNode(const QString& ws, const QString& slug) const;

    void addService(const QString& ws, const CanvasService& s) { projects[ws].services.append(s); }
    void addDatabase(const QString& ws, const CanvasDatabase& d) { projects[ws].databases.append(d); }
    // Changes one record in place; false when there is none.
    bool updateService(const QString& ws, const QString& slug, const std::function<void(CanvasService&)>& change);
    bool updateDatabase(const QString& ws, const QString& slug, const std::function<void(CanvasDatabase&)>& change);
    bool removeService(const QString& ws, const QString& slug);
    bool removeDatabase(const QString& ws, const QString& slug);
    // Moves a record (its id with it) to another workspace; false when it is
    // missing or the other workspace has one of its kind with its slug.
    bool moveService(const QString& ws, const QString& slug, const QString& toWs);
    bool moveDatabase(const QString& ws, const QString& slug, const QString& toWs);

    // The lists as the list routes send them (a workspace read once has an
    // entry from then on, empty until something is created in it).
    QJsonArray servicesJson(const QString& ws);
    QJsonArray databasesJson(const QString& ws);
    // One stats list for the records of a list: running ones get figures.
    QJsonArray serviceStats(const QString& ws);
    QJsonArray databaseStats(const QString& ws);

private:
    struct Running {
        QString id, slug, status;
    };
    QJsonArray stats(const QList<Running>& nodes, const QString& salt);
};

} // namespace lp
