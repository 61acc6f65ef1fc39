#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace lp {

class Hold;

// What the canvas's create menu reads and writes: the caller's GitHub
// connection and repositories, the locations new things can run on, the
// marketplace templates, and the creations themselves (which add nodes to
// the canvas's lists).
struct CreateState {
    bool githubConnected = true;
    QString githubUser;
    QJsonArray repos;                 // CMRepo records
    QHash<QString, QJsonArray> branches; // "owner/name" -> [{name, protected}]
    QJsonArray locations;             // CMLocation records
    QJsonArray templates;             // CMTemplate records

    // Knobs for tests and the demo.
    int pageSize = 10;        // repositories per page
    int creationDelayMs = 0;  // every creation answers this much later
    std::shared_ptr<Hold> creationHold; // set: every creation answers once it is released
    int windowsDelayMs = 2500; // booting a Windows machine takes a moment more
    bool fundsLeft = true;    // false: every creation is refused with 402
    quint64 nextId = 1;

    // Loads data/create.json.
    void load();

    // A repository of the list by owner and name; an empty object when none.
    QJsonObject repo(const QString& owner, const QString& name) const;
    // A location by id; an empty object when none.
    QJsonObject location(const QString& id) const;
    bool hasTemplate(const QString& id) const;
    QJsonObject templateRecord(const QString& id) const;
    // A fresh id with the given prefix ("svc-", "db-").
    QString newId(const QString& prefix);
};

} // namespace lp
