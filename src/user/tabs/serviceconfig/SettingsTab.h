#pragma once

#include "core/Result.h"
#include "core/serviceconfig/SettingsForm.h"
#include "user/drawer/TabView.h"
#include "user/tabs/serviceconfig/SFCollaborators.h"

#include <QMap>
#include <QPointer>

#include <functional>

class API;
class Card;
class GhostButton;
class PGBanner;
class PGButton;
class PGSelect;
class SBSolidButton;
class QLabel;
class QSlider;
class QVBoxLayout;
class QWidget;
class RequestScope;
class SFCollaborators;
class SFPrivateNetCard;
class SFScanCard;
class SFInput;
class SFIntInput;
class SFSecretInput;
class SFSwitch;
class StatusLine;
class TabScroll;

// The Settings tab of a service: loads the service record and its side data
// one request after another, shows the sections that edit it, and reports
// every action in place under its section.
class SettingsTab : public TabView {
    Q_OBJECT
public:
    // The tab's one confirmation.
    struct Ask {
        enum class Kind { Move, Restart, Delete, Resources, ClearRegistry };
        Kind kind;
        QString slug; // Move
        QString name; // Move
        QString id() const;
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
    };

    static constexpr int chainDelayMs = 250;

    SettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    const SettingsForm& form() const { return f; }

    // Fetches the service record again and applies it (or sets the problem),
    // then runs `then`. The request belongs to `owner`.
    void reload(QObject* owner, std::function<void()> then = {});

    bool isRepo() const { return f.isRepo(ctx.node); }
    QString askTitle(const Ask& ask) const;
    static QString askMessage(const Ask& ask);
    QString migTitle(const MigAsk& ask) const;
    static QString migMessage(const MigAsk& ask);

    // The actions, as the controls start them (tests drive them too).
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
    void openMig();
    void migrate(const SFLocation& target);
    void viewDocs();

    // Every Save button of the tab, by section key.
    PGButton* saveButton(const QString& key) const { return m_saveButtons.value(key); }
    StatusLine* messageLine(const QString& key) const { return m_msgLines.value(key); }
    QWidget* sectionsView() const { return m_content; }
    TabScroll* scroll() const { return m_scroll; }
    SFCollaborators* collaborators() const { return m_collab; }
    SFPrivateNetCard* privateNetCard() const { return m_netCard; }
    SFScanCard* scanCard() const { return m_scanCard; }
    QWidget* migrationList() const { return m_migList; }
    PGBanner* problemBanner() const { return m_problem; }

    // Editing hooks the controls call (tests use them like the user would).
    void setField(const QString& key, const QString& value);
    void setHealthNumber(const QString& key, qint64 value);
    void setSteps(int cpuIdx, int memIdx);
    void setMoveTarget(const QString& slug);

signals:
    // The first load's service request has ended (whatever its outcome).
    void loadedChanged();
    // Every step of a load has finished.
    void loadFinished();
    // A save, a switch, a move, a danger action or a migration step ended.
    void actionFinished(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Finish = std::function<void(const Result<std::optional<QString>>&)>;

    const API& api() const;
    void load();
    void loadStep(int step);
    void runSave(const QString& key, std::function<void(Finish)> work);
    void savePatch(const QString& key, const QJsonObject& body, bool changesCanvas);
    void confirmAsk(const Ask& ask);
    void saveResources();
    void saveRegistry(bool clear);
    void doMove(const QString& slug);
    void restart();
    void deleteService();
    void chain(const MigAsk& next);
    void present(const MigAsk& ask);
    void runMigration(const SFLocation& target, bool withDatabases);

    void build();
    QWidget* buildChips();
    QWidget* buildGeneral();
    QWidget* buildBuild();
    QWidget* buildHealth();
    QWidget* buildResources();
    QWidget* buildRegistry();
    QWidget* buildConfigAsCode();
    QWidget* buildWorkspace();
    QWidget* buildDanger();
    QWidget* buildLocation();
    QWidget* buildRecent();
    QWidget* buildTips();
    PGButton* makeSaveButton(const QString& key, const QString& title, std::function<void()> action);
    StatusLine* msgLine(const QString& key);

    void refresh();
    void refreshChips();
    void refreshMigration();
    void refreshRecent();

    SettingsForm f;
    Session* m_sessionObj;
    RequestScope* m_loadScope;
    bool m_loadStarted = false;
    QString m_migKey;
    QString m_recentKey;

    TabScroll* m_scroll = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    PGBanner* m_problem = nullptr;
    QMap<QString, PGButton*> m_saveButtons;
    QMap<QString, StatusLine*> m_msgLines;

    struct Chip {
        QLabel* value;
        QWidget* dot;
    };
    QList<Chip> m_chips;

    SFInput* m_name = nullptr;
    QLabel* m_slug = nullptr;
    SFInput* m_desc = nullptr;
    PGSelect* m_branch = nullptr;
    QStringList m_branchShown;
    SFInput* m_startCmd = nullptr;
    QWidget* m_repoRow = nullptr;
    SFInput* m_buildCmd = nullptr;
    SFInput* m_dockerfile = nullptr;
    SFSwitch* m_auto = nullptr;
    SFSwitch* m_pr = nullptr;
    SFInput* m_hcPath = nullptr;
    SFIntInput* m_hcInt = nullptr;
    SFIntInput* m_hcTo = nullptr;
    SFIntInput* m_hcRetry = nullptr;
    QSlider* m_cpu = nullptr;
    QSlider* m_mem = nullptr;
    QLabel* m_cpuLabel = nullptr;
    QLabel* m_memLabel = nullptr;
    QLabel* m_costMain = nullptr;
    QLabel* m_costFull = nullptr;
    PGButton* m_resourcesButton = nullptr;
    SFInput* m_regUrl = nullptr;
    SFInput* m_regUser = nullptr;
    SFSecretInput* m_regTok = nullptr;
    PGButton* m_moveOpen = nullptr;
    QWidget* m_movePanel = nullptr;
    PGSelect* m_moveTarget = nullptr;
    QList<std::pair<QString, QString>> m_moveShown;
    PGButton* m_moveGo = nullptr;
    StatusLine* m_moveError = nullptr;
    PGButton* m_restart = nullptr;
    SBSolidButton* m_delete = nullptr;
    QLabel* m_region = nullptr;
    QVBoxLayout* m_locationBody = nullptr;
    QWidget* m_migList = nullptr;
    QWidget* m_migNotes = nullptr;
    PGBanner* m_migBanner = nullptr;
    Card* m_recent = nullptr;
    QWidget* m_recentRows = nullptr;
    SFPrivateNetCard* m_netCard = nullptr;
    SFScanCard* m_scanCard = nullptr;
    QVBoxLayout* m_collabSlot = nullptr;
    QPointer<SFCollaborators> m_collab;
    QString m_collabRepo;
};
