#pragma once

#include "core/paths/ApiPath.h"
#include "user/drawer/TabView.h"
#include "core/previews/PreviewsModel.h"
#include "user/tabs/previews/SCPreviewDomainsPopover.h"
#include "user/tabs/previews/SCPreviewEnvSheet.h"
#include "user/tabs/servicecore/SCAddPortSheet.h"

#include <QPointer>

#include <functional>

class Card;
class QAbstractButton;
class Label;
class QVBoxLayout;
class SCBranchPicker;
class PGMiniButton;
class PreviewRows;
class SCNotice;
class SCPreviewDbCard;
class SCPreviewRow;
class SCPreviewRows;
class SCSpinner;
class StatusLine;
class TabScroll;

// The "PR Previews" tab of a service's drawer: whether previews are on, the
// preview database card, the list of pull-request and branch previews with
// their actions, "Sync PRs", the branch picker, and the sheets for a
// preview's domains and environment. It does not poll: the list changes on
// the first load, Refresh, and after an action. Only the rows' expiry
// badges redraw by themselves, once a minute. The previews are painted rows
// (SCPreviewRows): the list grows with the server's data.
//
// Actions are owned by the Session (they finish when the tab has gone) and
// reach the tab through a QPointer. Each row action marks its own preview
// busy and frees only that one when it ends.
class PreviewsTab : public TabView {
    Q_OBJECT
public:
    PreviewsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    const PreviewsModel& model() const { return m; }

    // GET the list; `done` runs after it has been applied (or has failed).
    void reload(std::function<void()> done = {});
    void sync();
    void togglePicker();
    void setBranchInput(const QString& text);
    void deployBranch();
    // The row actions: extend and redeploy at once, the other three after a
    // confirmation (ask), then run.
    void run(PreviewsModel::Action action, const SCPreview& p);
    void ask(PreviewConfirm::Kind kind, const SCPreview& p);
    void deletePreview(const SCPreview& p);
    // The presentations of one preview.
    void openEnv(qint64 prNumber);
    void openDomains(qint64 prNumber);
    void openAddDomain(qint64 prNumber);

    // What tests and screenshots look at.
    SCPreviewDbCard* dbCard() const { return m_dbCard; }
    Label* subtitle() const { return m_subtitle; }
    PGMiniButton* syncButton() const { return m_sync; }
    PGMiniButton* deployBranchButton() const { return m_deployBranch; }
    PGMiniButton* refreshButton() const { return m_refresh; }
    StatusLine* statusLine() const { return m_status; }
    SCBranchPicker* picker() const { return m_picker; }
    SCSpinner* spinner() const { return m_spinner; }
    QWidget* disabledState() const { return m_disabled; }
    QWidget* emptyState() const { return m_empty; }
    QAbstractButton* settingsButton() const { return m_settings; }
    SCNotice* notice() const { return m_notice; }
    Card* listCard() const { return m_listCard; }
    SCPreviewRows* list() const { return m_rows; }
    int rowCount() const;
    const PreviewRows& lines() const { return *m_lines; }
    const SCPreviewRow* row(qint64 prNumber) const; // nullptr when not listed
    // Presses a row's button as the pointer does.
    void pressRowButton(qint64 prNumber, const QString& key);
    SCPreviewDomainsPopover* domainsPopover() const { return m_popover; }
    SCAddPortSheet* addPortSheet() const { return m_addSheet; }
    SCPreviewEnvSheet* envSheet() const { return m_envSheet; }

protected:
    // The list grows to the tab's height at most, then scrolls inside.
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    void redraw();
    void redrawRows();
    void pressed(const SCPreview& p, const QString& key);
    ApiPath previewPath(qint64 prNumber) const;

    PreviewsModel m;
    PreviewRows* m_lines;
    // Replies in the order they arrived; the latest to arrive decides.
    qint64 m_arrived = 0;
    qint64 m_applied = 0;

    TabScroll* m_scroll;
    SCPreviewDbCard* m_dbCard;
    Label* m_subtitle;
    QWidget* m_buttons;
    PGMiniButton* m_sync;
    PGMiniButton* m_deployBranch;
    PGMiniButton* m_refresh;
    StatusLine* m_status;
    SCBranchPicker* m_picker;
    SCSpinner* m_spinner;
    QWidget* m_disabled;
    QAbstractButton* m_settings = nullptr;
    QWidget* m_empty;
    SCNotice* m_notice;
    Card* m_listCard;
    SCPreviewRows* m_rows;
    QPointer<SCPreviewDomainsPopover> m_popover;
    QPointer<SCAddPortSheet> m_addSheet;
    QPointer<SCPreviewEnvSheet> m_envSheet;
};
