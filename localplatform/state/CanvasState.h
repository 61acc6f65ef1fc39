#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace lp {

// The services and databases of each workspace (by slug) as the canvas lists
// them, and the live figures of their containers. A workspace without an
// entry has neither.
struct CanvasState {
    struct Project {
        QJsonArray services;  // ServiceItem records
        QJsonArray databases; // DatabaseItem records
    };
    QHash<QString, Project> projects;

    // Live figures: each stats request moves them a little (a random walk),
    // so a canvas that polls sees them change.
    quint64 statsPass = 0;
    bool moveFigures = true; // tests may hold the figures still

    // Loads data/canvas.json.
    void load();

    Project& project(const QString& slug) { return projects[slug]; }
    // The workspace's services and databases now live under another slug.
    void moveWorkspace(const QString& oldSlug, const QString& newSlug);
    void dropWorkspace(const QString& slug) { projects.remove(slug); }
    // The slug a service or database called `name` gets: lower-case letters
    // and digits, every other run of characters one "-" ("node" when none).
    static QString slugOf(const QString& name);
    // The index of the record with `slug` in a list, -1 when none.
    static qsizetype indexOf(const QJsonArray& list, const QString& slug);
    // One stats list for the records of a list: running ones get figures.
    QJsonArray stats(const QJsonArray& records, const QString& salt);
};

} // namespace lp
