#pragma once

#include "core/API.h"
#include "core/records/previews/SCPreviewEnv.h"

#include <QDialog>
#include <QSet>

#include <functional>
#include <optional>

class GhostButton;
class PrimaryButton;
class QAbstractButton;
class QLineEdit;
class PGTextArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class PreviewEnvRows;
class ScrollRows;
class PGCheckRow;
class Spinner;
class StatusLine;

// The sheet of one preview's environment variables: the list with secret
// values masked, adding one variable, deleting one after a confirmation,
// and a raw KEY=value editor that saves the whole set at once. Changes need
// a redeploy; the sheet starts none. It never closes itself: "Close" and
// Escape call `close`, and the caller removes it (dismiss()).
//
// The raw editor replaces the whole set, so it is offered only while the
// list in hand is the one the server last sent: after a failed load "Raw"
// and "Save All" stay unavailable until a load succeeds.
class SCPreviewEnvSheet : public QDialog {
    Q_OBJECT
public:
    // `preview`: the preview's path ("<service>/previews/<n>"). Adds, deletes
    // and saves are owned by `owner` (a long-lived object) and finish after
    // the sheet has gone.
    SCPreviewEnvSheet(const API& api, const ApiPath& preview, qint64 prNumber, QObject* owner,
                      std::function<void()> close, QWidget* parent = nullptr);

    // The actions, as the buttons run them.
    void showList();
    void showRaw(); // rebuilds the text from the list
    void setNewKey(const QString& text); // stored in capitals
    void add();
    void askDelete(const SCPreviewEnv& v);
    void remove(const SCPreviewEnv& v);
    void saveRaw();
    void toggleShown(const QString& id);

    bool canAdd() const;
    bool canEditRaw() const { return m_listKnown && !m_loading; }
    bool canSaveRaw() const { return canEditRaw() && !m_saving; }

    void present();  // window-modal, returns at once
    void dismiss();  // hides the sheet and deletes it later
    void reject() override; // Escape and the window's close: close()

    // What tests and screenshots look at.
    bool isLoading() const { return m_loading; }
    bool isRaw() const { return m_raw; }
    bool isSaving() const { return m_saving; }
    QList<SCPreviewEnv> vars() const { return m_vars; }
    QSet<QString> shown() const { return m_shown; }
    std::optional<QString> error() const { return m_err; }
    std::optional<SCPreviewEnv> confirmDelete() const { return m_confirmDelete; }
    QString rawText() const;
    void setRawText(const QString& text);
    QLineEdit* keyField() const { return m_key; }
    QLineEdit* valueField() const { return m_value; }
    PGCheckRow* secretCheck() const { return m_secret; }
    PrimaryButton* addButton() const { return m_add; }
    PrimaryButton* saveButton() const { return m_save; }
    QToolButton* listButton() const { return m_listMode; }
    QToolButton* rawButton() const { return m_rawMode; }
    GhostButton* closeButton() const { return m_closeButton; }
    StatusLine* errorLine() const { return m_errLine; }
    // The shown value of a variable's row ("••••••••" for a hidden secret).
    QString shownValue(const QString& id) const;
    // Presses a variable's row button ("eye", "delete") as a click does;
    // false when the row has none now.
    bool pressRowButton(const QString& id, const QString& name);
    ScrollRows* rows() const;

private:
    void load(std::function<void()> then = {});
    void redraw();
    void redrawRows();

    API m_api;
    ApiPath m_preview;
    QObject* m_owner;
    std::function<void()> m_close;
    bool m_dismissed = false;

    QList<SCPreviewEnv> m_vars;
    bool m_loading = true;
    bool m_listKnown = false; // the last load succeeded
    bool m_raw = false;
    QSet<QString> m_shown;
    bool m_newSecret = false;
    bool m_saving = false;
    std::optional<SCPreviewEnv> m_confirmDelete;
    QSet<QString> m_deleting; // ids whose delete runs
    std::optional<QString> m_err;

    QToolButton* m_listMode;
    QToolButton* m_rawMode;
    QStackedWidget* m_pages;
    QWidget* m_spinnerPage;
    QWidget* m_listPage;
    QWidget* m_rawPage;
    PreviewEnvRows* m_rows;
    QWidget* m_empty;
    QLineEdit* m_key;
    QLineEdit* m_value;
    PGCheckRow* m_secret;
    Spinner* m_addSpinner;
    PrimaryButton* m_add;
    PGTextArea* m_editor;
    Spinner* m_saveSpinner;
    PrimaryButton* m_save;
    StatusLine* m_errLine;
    GhostButton* m_closeButton;
    struct RowsKey {
        QList<SCPreviewEnv> vars;
        QSet<QString> shown;
        QSet<QString> deleting;
        bool operator==(const RowsKey&) const = default;
    };
    std::optional<RowsKey> m_rowsKey;
};
