#pragma once

#include "core/Result.h"
#include "core/TabContext.h"
#include "core/paths/ApiPath.h"
#include "core/serviceconfig/SettingsForm.h"

#include <QObject>
#include <QPointer>

#include <functional>

class API;
class RequestScope;
class Session;

// The state of a service's Settings tab and everything it does, without
// widgets: the load (the service record and its side data, one request after
// another), the saves of every section, the switches, the workspace move, the
// danger actions and the migration with its chain of questions. Loads belong
// to the model; what a button starts belongs to the session and reaches the
// model only while it lives. The tab draws form() on changed() and answers
// the questions the model asks (ask(), migAsk()) through the confirmer.
class SettingsModel : public QObject {
    Q_OBJECT
public:
    // The tab's one confirmation.
    struct Ask {
        enum class Kind { Move, Restart, Delete, Resources, ClearRegistry };
        Kind kind;
        QString slug; // Move
        QString name; // Move
        QString id() const;
        // The named button of the question, and whether it is destructive.
        QString button() const;
        bool destructive() const;
    };
    // A step of the migration alert chain.
    struct MigAsk {
        enum class Kind { Unreachable, Elsewhere, Final };
        Kind kind;
        SFLocation location;
        QString names;          // Unreachable
        QStringList nameList;   // Elsewhere
        bool withDatabases = false; // Final
        QStringList warnings;   // Final
        QString id() const;
        QString button() const;
    };

    static constexpr int chainDelayMs = 250;

    SettingsModel(const TabContext& ctx, Session* session, QObject* parent = nullptr);

    const SettingsForm& form() const { return f; }
    const TabContext& context() const { return m_ctx; }
    void setContext(const TabContext& ctx) { m_ctx = ctx; }

    // Loads the record and the side data again; a load still running is dropped.
    void load();
    // Fetches the service record again and applies it (or sets the problem),
    // then runs `then`. The request belongs to `owner`.
    void reload(QObject* owner, std::function<void()> then = {});

    bool isRepo() const { return f.isRepo(m_ctx.node); }
    QString askTitle(const Ask& ask) const;
    static QString askMessage(const Ask& ask);
    QString migTitle(const MigAsk& ask) const;
    static QString migMessage(const MigAsk& ask);
    // The slug the General section shows: the record's, else the canvas item's.
    QString slug() const;

    // --- editing ---
    // Sets a text field by its key ("name", "desc", "startCmd", "buildCmd",
    // "dockerfile", "hcPath", "regUrl", "regUser", "regTok").
    void setField(const QString& key, const QString& value);
    void setBranch(const QString& branch);
    // Sets a health-check number ("hcInt", "hcTo", "hcRetry").
    void setHealthNumber(const QString& key, qint64 value);
    void setSteps(int cpuIdx, int memIdx);
    void setMoveTarget(const QString& slug);

    // --- actions ---
    void saveGeneral();
    void saveBuild();
    void saveHealth();
    void toggleAuto(bool on);
    void togglePr(bool on);
    void askResources();
    void saveRegistryPressed();
    void openMove();
    void pickMove(); // the panel's "Move" button
    void cancelMove();
    void askRestart();
    void askDelete();
    // Runs what a confirmed question asked for.
    void run(const Ask& ask);
    void openMig();
    void migrate(SFLocation target);
    // The answer to a question of the migration chain.
    void answer(const MigAsk& ask, bool ok);

signals:
    void changed();
    // The first load's service request has ended (whatever its outcome).
    void loadedChanged();
    // Every step of a load has finished.
    void loadFinished();
    // A save, a switch, a move, a danger action or a migration step ended.
    void actionFinished(const QString& key);
    // A question to put to the user; confirmed, the answer is run(ask).
    void ask(const SettingsModel::Ask& ask);
    // A question of the migration chain; the answer is answer(ask, ok).
    void migAsk(const SettingsModel::MigAsk& ask);

private:
    using Finish = std::function<void(const Result<std::optional<QString>>&)>;

    const API& api() const;
    void loadStep(int step);
    void runSave(const QString& key, std::function<void(Finish)> work);
    void savePatch(const QString& key, const QJsonObject& body, bool changesCanvas);
    void sendToggle(const ApiPath& path, bool on, bool SettingsForm::*field);
    void saveResources();
    void saveRegistry(bool clear);
    void doMove(const QString& slug);
    void restart();
    void deleteService();
    void chain(const MigAsk& next);
    void runMigration(const SFLocation& target, bool withDatabases);
    void notify() { emit changed(); }

    TabContext m_ctx;
    SettingsForm f;
    QPointer<Session> m_session;
    RequestScope* m_loadScope;
};
