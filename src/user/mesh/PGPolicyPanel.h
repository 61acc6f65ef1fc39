#pragma once

#include "core/mesh/MeshPolicyModel.h"
#include "kit/frames/PGSheet.h"
#include "user/mesh/PGRuleSheet.h"
#include "user/mesh/PGVersionSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MeshTable;
class PGBanner;
class PGButton;
class PGChip;
class PGPanel;
class PGTextArea;
class Label;
class LogBox;
class QLineEdit;
class QShortcut;
class QStackedLayout;
class QVBoxLayout;
class Session;

// The Policy tab: the isolation and skipped-tests boxes, the editor card
// (note, Save, Check, Discard, Add a rule), the check results, the version
// history and the four sheets (add a rule, a version, a conflict, tests that
// can't run). Everything lives in the screen's MeshPolicyModel, so leaving
// the tab keeps the draft, the results and the open sheets.
class PGPolicyPanel : public QWidget {
    Q_OBJECT
public:
    PGPolicyPanel(Session* session, QString slug, bool canEdit, MeshPolicyModel* model, std::function<void()> onSaved,
                  QWidget* parent = nullptr);
    ~PGPolicyPanel() override;

    MeshPolicyModel* model() const { return m_model; }
    PGTextArea* editor() const { return m_editor; }
    QLineEdit* noteField() const { return m_note; }
    PGButton* saveButton() const { return m_save; }
    PGButton* checkButton() const { return m_check; }
    PGButton* discardButton() const { return m_discard; }
    PGButton* addRuleButton() const { return m_addRule; }
    Label* stateLabel() const { return m_state; }
    PGChip* versionChip() const { return m_chip; }
    PGBanner* banner() const { return m_banner; }
    QWidget* isolationBox() const { return m_isolation; }
    MeshTable* isolationRows() const { return m_isolationRows; }
    QWidget* skippedBox() const { return m_skipped; }
    Label* skippedTitle() const { return m_skippedTitle; }
    PGPanel* resultsPanel() const { return m_results; }
    MeshTable* resultRows() const { return m_resultRows; }
    PGPanel* historyPanel() const { return m_history; }
    MeshTable* historyRows() const { return m_historyRows; }
    QWidget* editorCard() const { return m_card; }
    QShortcut* saveShortcut() const { return m_saveKey; }
    PGSheet* conflictSheet() const { return m_conflictSheet; }
    PGSheet* testsSheet() const { return m_testsSheet; }
    PGVersionSheet* versionSheet() const { return m_versionSheet; }
    PGRuleSheet* ruleSheet() const { return m_ruleSheet; }

    // The Save button's action (Ctrl+S and Return in the note too).
    void saveNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    void render();
    void renderSheets();
    PGSheet* makeConflictSheet();
    PGSheet* makeTestsSheet();

    QPointer<Session> m_session;
    QString m_slug;
    bool m_canEdit;
    QPointer<MeshPolicyModel> m_model;
    std::function<void()> m_onSaved;

    QStackedLayout* m_stack;
    QWidget* m_spinner;
    PGBanner* m_banner;
    QWidget* m_content = nullptr;
    QWidget* m_isolation = nullptr;
    MeshTable* m_isolationRows = nullptr;
    QWidget* m_skipped = nullptr;
    Label* m_skippedTitle = nullptr;
    LogBox* m_skippedLines = nullptr;
    QWidget* m_card = nullptr;
    PGChip* m_chip = nullptr;
    QWidget* m_dirtyDot = nullptr;
    Label* m_state = nullptr;
    PGButton* m_addRule = nullptr;
    PGButton* m_discard = nullptr;
    PGButton* m_check = nullptr;
    QLineEdit* m_note = nullptr;
    PGButton* m_save = nullptr;
    QShortcut* m_saveKey = nullptr;
    PGTextArea* m_editor = nullptr;
    PGPanel* m_results = nullptr;
    MeshTable* m_resultRows = nullptr;
    PGPanel* m_history = nullptr;
    Label* m_noVersions = nullptr;
    MeshTable* m_historyRows = nullptr;

    QPointer<PGSheet> m_conflictSheet;
    QPointer<PGSheet> m_testsSheet;
    QPointer<PGVersionSheet> m_versionSheet;
    QPointer<PGRuleSheet> m_ruleSheet;
};
