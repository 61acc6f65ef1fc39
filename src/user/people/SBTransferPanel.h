#pragma once

#include "core/records/Workspace.h"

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

// The side panel in which the owner offers the workspace to another GitHub
// user: one POST of "/projects/{slug}/transfer". The offer only starts the
// transfer; the new owner answers it from their inbox. On success the panel
// says so, empties the field and closes itself 2.5 seconds later. The request
// and the pause belong to the session; the late close only acts while this
// panel is still the one shown.
class SBTransferPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;
    static constexpr int closeDelayMs = 2500;

    SBTransferPanel(const Workspace& target, Session* session, std::function<void()> onClose, QWidget* parent = nullptr);

    const Workspace& target() const { return m_target; }
    SBPanelFrame* frame() const { return m_frame; }
    SBField* field() const { return m_field; }
    SBSolidButton* sendButton() const { return m_send; }
    SBTextButton* cancelButton() const { return m_cancel; }

    QString trimmedName() const;
    bool isSending() const { return m_sending; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> success() const { return m_success; }

    // Sends the offer (the button; Return when the name is not blank).
    void send();

private:
    void close();
    void refresh();
    void setNotes(std::optional<QString> error, std::optional<QString> success);

    Workspace m_target;
    QPointer<Session> m_session;
    std::function<void()> m_onClose;
    bool m_sending = false;
    bool m_closeAsked = false;
    std::optional<QString> m_error;
    std::optional<QString> m_success;

    SBPanelFrame* m_frame;
    SBField* m_field;
    SBNote* m_errorNote;
    SBNote* m_successNote;
    SBSolidButton* m_send;
    SBTextButton* m_cancel;
};
