#pragma once

#include "core/Call.h"
#include "core/paths/ApiPath.h"
#include "core/records/Workspace.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class SBField;
class SBNote;
class SBPanelFrame;
class SBSolidButton;
class SBTextButton;
class Session;

// A side panel that sends one GitHub username to the workspace (the invite
// and the ownership transfer): the field with its hint and notes, Cancel and
// a send button, and one POST. On success the panel shows what was sent,
// empties the field and closes itself after a pause. The request and the
// pause belong to the session, so they finish when the panel has gone; the
// late close only acts while this panel is still the one shown (it never
// closes a panel the user opened meanwhile).
class SBUsernamePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }
    SBField* field() const { return m_field; }
    SBSolidButton* sendButton() const { return m_send; }
    SBTextButton* cancelButton() const { return m_cancel; }

    QString trimmedName() const;
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> success() const { return m_success; }

    // Sends the name (the button; Return when the name is not blank).
    void send();

protected:
    // What one send posts and how its reply reads: the success text, or the
    // error (shown as `failure` when it has no text of its own).
    struct Request {
        ApiPath path;
        QJsonObject body;
        QString failure;
        std::function<Result<QString>(const HttpResult&)> judge;
    };

    SBUsernamePanel(const Workspace& target, Session* session, std::function<void()> onClose, int closeDelayMs,
                    QWidget* parent);

    // Adds the field's label, the field, the account hint and the two notes
    // to `body`.
    void addField(QVBoxLayout* body, QWidget* content, const QString& label, const QColor& tint);
    // Frames `content` with its title and a footer of Cancel and the send
    // button, and wires the controls. Called once, after addField.
    void finish(QWidget* content, const QString& title, const QString& sendTitle, const QString& sendIcon,
                const QColor& sendColor);
    bool isBusy() const { return m_busy; }
    // The request for the typed (trimmed, not blank) name.
    virtual Request request(const QString& name) const = 0;

private:
    void close();
    void refresh();
    void setNotes(std::optional<QString> error, std::optional<QString> success);

    Workspace m_target;
    QPointer<Session> m_session;
    std::function<void()> m_onClose;
    int m_closeDelayMs;
    bool m_busy = false;
    bool m_closeAsked = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;

    SBPanelFrame* m_frame = nullptr;
    SBField* m_field = nullptr;
    SBNote* m_errorNote = nullptr;
    SBNote* m_successNote = nullptr;
    SBSolidButton* m_send = nullptr;
    SBTextButton* m_cancel = nullptr;
};
