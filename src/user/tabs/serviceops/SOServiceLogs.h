#pragma once

#include "core/records/serviceops/SODep.h"
#include "core/serviceops/SOLevel.h"
#include "core/serviceops/SOLogStore.h"
#include "user/drawer/TabContext.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class GhostButton;
class PGSegmented;
class PGSelect;
class Label;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class RequestScope;
class Session;
class SOLogHistory;
class SOLogPanelView;
class Spinner;
class StatusLine;
class TabScroll;

enum class SOLogMode { Build, Runtime, History };

// The log viewer of a service: a deployment's build log, the container's
// latest runtime lines, or the stored history with search and live tail.
// Build and runtime text is split into numbered lines classified by level,
// filtered by level and search, counted, copied and downloaded.
class SOServiceLogs : public QWidget {
    Q_OBJECT
public:
    SOServiceLogs(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    static QString modeLabel(SOLogMode mode);
    // "succeeded", "running" or "failed" for a deployment status.
    static QString statusClass(const std::optional<QString>& status);
    // The address of the code host's comparison of two commits, or none: the
    // repository address without ".git" and surrounding "/", without any user
    // name or password, https with a host only.
    static std::optional<QString> compareAddress(const QString& repoUrl, const QString& previous,
                                                 const QString& current);

    SOLogMode mode() const { return m_mode; }
    void setMode(SOLogMode mode);
    const QList<SODep>& deps() const { return m_deps; }
    std::optional<QString> selId() const { return m_selId; }
    void select(const QString& id);
    std::optional<SODep> sel() const;

    const QString& raw() const { return m_raw; }
    const SOLogStore& rows() const { return m_rows; }
    void setRaw(const QString& text);
    bool isLoading() const { return m_loading; }

    QString search() const { return m_search; }
    void setSearch(const QString& search);
    SOLevel level() const { return m_level; }
    void setLevel(SOLevel level);
    int runtimeLines() const { return m_runtimeLines; }
    void setRuntimeLines(int lines);

    // The compare line ("Nothing to compare.") and the load failure line.
    std::optional<QString> notice() const { return m_notice; }
    std::optional<QString> loadError() const { return m_loadError; }

    // Actions of the toolbar and the shortcuts.
    void compare();
    void scrollToError();
    void download();
    void refreshAll();

    // "12,345 lines" or "12,345 lines · 1m 5s".
    QString countLine() const;

    SOLogPanelView* panel() const { return m_panel; }
    SOLogHistory* history() const;
    QLineEdit* searchField() const { return m_searchEdit; }
    QWidget* findRunsCard() const { return m_runsCard; }

signals:
    void depsLoaded();
    void logLoaded();

private:
    void loadDeps();
    void loadLog();
    void keyMaybeChanged();
    QString key() const;
    void applyFilter();
    void setLoading(bool loading);
    void rebuildSelection();
    void rebuildRuns();
    void updateChips();
    void updateModeUi();
    QWidget* buildToolbar(PGSegmented*& modes);
    QWidget* buildPanel();
    QWidget* buildChips();
    QWidget* buildShortcuts();

    TabContext m_ctx;
    Session* m_session;

    SOLogMode m_mode = SOLogMode::Build;
    QList<SODep> m_deps;
    std::optional<QString> m_selId;
    QString m_raw;
    SOLogStore m_rows;
    bool m_loading = true;
    QString m_search;
    SOLevel m_level = SOLevel::All;
    int m_runtimeLines = 500;
    std::optional<QString> m_notice;
    std::optional<QString> m_loadError;
    QString m_runningKey;

    RequestScope* m_logScope;
    QStackedLayout* m_pages;
    TabScroll* m_scroll;
    QWidget* m_historyPage;
    QVBoxLayout* m_historyColumn;
    QPointer<SOLogHistory> m_history;
    PGSegmented* m_modes;
    PGSegmented* m_historyModes;
    GhostButton* m_refresh;
    Spinner* m_refreshSpin;
    QLineEdit* m_searchEdit;
    PGSelect* m_levelPick;
    PGSelect* m_linesPick;
    StatusLine* m_noticeLine;
    StatusLine* m_errorLine;
    QVBoxLayout* m_bannerSlot;
    QPointer<QWidget> m_banner;
    Label* m_countLabel;
    SOLogPanelView* m_panel;
    QWidget* m_detailsCard;
    QVBoxLayout* m_detailsBody;
    QWidget* m_chipsCard;
    QList<QWidget*> m_chips;
    QWidget* m_runsCard;
    QVBoxLayout* m_runsBody;
    QWidget* m_compareRow;
};
