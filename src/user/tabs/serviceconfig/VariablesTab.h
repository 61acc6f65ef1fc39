#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/serviceconfig/SFService.h"
#include "core/serviceconfig/SFNet.h"
#include "core/serviceconfig/VariablesText.h"
#include "user/drawer/TabView.h"
#include "kit/controls/PGButton.h"
#include "user/tabs/serviceconfig/SFInput.h"
#include "user/tabs/serviceconfig/SFSecretInput.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class API;
class PGBanner;
class PGButton;
class PGSegmented;
class PGTextArea;
class Label;
class QVBoxLayout;
class RequestScope;
class SFInput;
class SFSecretInput;
class SFSwitch;
class StatusLine;
class TabScroll;
class VariablesList;
class VariablesRows;

// The Variables tab of a service: its environment variables and secrets as a
// list with single edits, or as one KEY=VALUE text saved as a difference.
// After every change it offers a redeploy, since the running container only
// sees a new environment after one.
class VariablesTab : public TabView {
    Q_OBJECT
public:
    struct Ask {
        enum class Kind { Delete, SaveRaw, Redeploy };
        Kind kind;
        QString key; // Delete
        QString id() const;
    };

    struct State {
        QList<SFEnvVar> vars;
        bool loaded = false;
        QString mode = QStringLiteral("simple");
        QString rawText;
        QString rawOriginal;
        bool showAdd = false;
        QString newKey;
        QString newValue;
        bool newSecret = false;
        std::optional<QString> busy;
        std::optional<QString> problem;
        QSet<QString> revealed;
        std::optional<QString> editing;
        QString editValue;
        bool needsRedeploy = false;
        std::optional<SFMsg> deployMsg;
        bool hasSecrets() const;
    };

    VariablesTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    static bool isPasswordLike(const QString& key);

    const State& state() const { return s; }
    QString serviceName() const;
    QString askTitle(const Ask& ask) const;
    QString askMessage(const Ask& ask) const;

    // What the controls do (tests drive them like the user would).
    void load();
    void setMode(const QString& mode);
    void setRawText(const QString& text);
    void openAdd();
    void setNewKey(const QString& text);
    void setNewValue(const QString& text);
    void setNewSecret(bool on);
    void cancelAdd();
    void add();
    void startEdit(const QString& key);
    void setEditValue(const QString& text);
    void cancelEdit();
    void saveEdit(const QString& key);
    void askDelete(const QString& key);
    void askRedeploy();
    void dismissRedeploy();
    void askSaveRaw();
    void toggleReveal(const QString& key);
    void copyValue(const QString& key);

    PGTextArea* rawEditor() const { return m_raw; }
    PGButton* rawSaveButton() const { return m_rawSave; }
    PGButton* addButton() const { return m_addGo; }
    QWidget* redeployBanner() const { return m_redeploy; }
    PGBanner* problemBanner() const { return m_problem; }
    StatusLine* deployLine() const { return m_deployLine; }
    VariablesList* listView() const { return m_list; }
    const VariablesRows& rows() const { return *m_rows; }
    // The one editor over the edited row (none while no row is edited).
    SFInput* editField() const { return m_editField; }
    SFSecretInput* editSecretField() const { return m_editSecret; }
    PGButton* editSaveButton() const { return m_editSave; }

signals:
    // A load ended (whatever its outcome).
    void loadFinished();
    // An action ended: "add", "save" (raw), "deploy", or the key of a row.
    void actionFinished(const QString& tag);

protected:
    // The list grows to the tab's height at most, then scrolls inside.
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class VariablesSaveJob;
    const API& api() const;
    void build();
    void refresh();
    void refreshList();
    void fitRawWrap(const QString& text);
    void pressed(const SFEnvVar& v, const QString& key);
    void reload(QObject* owner, std::function<void()> then);
    void confirm(const Ask& ask);
    void remove(const QString& key);
    void redeploy();
    void saveRaw();
    // Sends one change owned by the session; `done` gets the outcome while the tab lives.
    void mutate(const ApiPath& path, const QString& method, const std::optional<QJsonObject>& body,
                std::function<void(const HttpResult&)> done);
    void finishChange(const QString& tag);
    void rawSaveEnded(const std::optional<SFError>& error);

    State s;
    QPointer<Session> m_session;
    RequestScope* m_loadScope;
    QString m_savingText; // the raw text a running save was planned from

    TabScroll* m_scroll = nullptr;
    PGSegmented* m_segment = nullptr;
    PGButton* m_headAdd = nullptr;
    QWidget* m_redeploy = nullptr;
    Label* m_redeployText = nullptr;
    PGButton* m_redeployGo = nullptr;
    StatusLine* m_deployLine = nullptr;
    PGBanner* m_problem = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_simple = nullptr;
    QWidget* m_addForm = nullptr;
    SFInput* m_keyInput = nullptr;
    SFInput* m_valueInput = nullptr;
    SFSecretInput* m_valueSecret = nullptr;
    SFSwitch* m_secretSwitch = nullptr;
    PGButton* m_addGo = nullptr;
    QWidget* m_addDivider = nullptr;
    Label* m_empty = nullptr;
    VariablesRows* m_rows;
    VariablesList* m_list = nullptr;
    QString m_editKey;
    QPointer<SFInput> m_editField;
    QPointer<SFSecretInput> m_editSecret;
    QPointer<PGButton> m_editSave;
    QWidget* m_rawView = nullptr;
    PGTextArea* m_raw = nullptr;
    Label* m_rawHint = nullptr;
    PGButton* m_rawSave = nullptr;
};
