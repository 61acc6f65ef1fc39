#pragma once

#include "core/records/workspaces/SBDeleteCode.h"
#include "core/records/Workspace.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class Nav;
class Label;
class QVBoxLayout;
class SBField;
class SBIconButton;
class SBSolidButton;
class SBTextButton;
class Session;

// The sheet that deletes one workspace behind a confirmation code the server
// issues. It fetches the code when shown, lets the deletion go ahead only
// when the typed text (always upper case) equals the code, and after the
// deletion moves the selection off the deleted workspace: to the first other
// entry of `workspaces`, or to a new "My Workspace" when none is left. While
// deleting, nothing closes it. Open it with open().
class SBDeleteSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;

    SBDeleteSheet(const Workspace& target, const QList<Workspace>& workspaces, Session* session, Nav* nav,
                  std::function<void()> onDeleted, QWidget* parent = nullptr);

    // The code is known and not empty, and the typed text in upper case equals it.
    bool matches() const;
    void loadCode();
    void deleteWorkspace();

    QString input() const;
    bool isLoadingInfo() const { return m_loadingInfo; }
    bool isDeleting() const { return m_deleting; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<SBDeleteCode>& info() const { return m_info; }

    // "•  N databases" / "•  1 service".
    static QString countLine(qint64 count, const QString& noun);

    SBField* field() const { return m_field; }
    SBSolidButton* deleteButton() const { return m_delete; }
    SBTextButton* cancelButton() const { return m_cancel; }
    SBIconButton* closeButton() const { return m_close; }
    Label* errorLabel() const { return m_errorLabel; }
    Label* codeChip() const { return m_chip; }
    Label* databaseLine() const { return m_databases; }
    Label* serviceLine() const { return m_services; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onInputEdited(const QString& text);
    void finish();
    void refresh();
    void setError(const std::optional<QString>& error);

    Workspace m_target;
    QList<Workspace> m_workspaces;
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    std::function<void()> m_onDeleted;

    std::optional<SBDeleteCode> m_info;
    bool m_loadingInfo = true;
    bool m_deleting = false;
    bool m_started = false;
    std::optional<QString> m_error;

    QWidget* m_spinnerBox;
    QWidget* m_ready;
    QWidget* m_counts;
    Label* m_databases;
    Label* m_services;
    Label* m_chip;
    SBField* m_field;
    Label* m_errorLabel;
    SBSolidButton* m_delete;
    SBTextButton* m_cancel;
    SBIconButton* m_close;
};
