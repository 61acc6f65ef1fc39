#pragma once

#include "core/records/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Nav;
class SBField;
class SBNote;
class SBPanelFrame;
class SBSolidButton;
class SBTextButton;
class Session;
class QVBoxLayout;

// The side panel that gives the selected workspace a new name: one PATCH of
// "/projects/{slug}" with the trimmed name. On success the selection takes
// the reply's name and slug (when it is the renamed workspace), then
// onRenamed and onClose run. The request belongs to the session, so it
// finishes, with all its effects, even when the panel has closed meanwhile.
class SBRenamePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;

    SBRenamePanel(const Workspace& target, Session* session, Nav* nav, std::function<void()> onClose,
                  std::function<void()> onRenamed, QWidget* parent = nullptr);

    // The edited name without white space and line breaks at either end.
    QString trimmedName() const;
    // Sends the rename (Save and Return in the field).
    void save();

    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }

    SBPanelFrame* frame() const { return m_frame; }
    SBField* field() const { return m_field; }
    SBSolidButton* saveButton() const { return m_save; }
    SBTextButton* cancelButton() const { return m_cancel; }
    SBNote* note() const { return m_note; }

private:
    void submit();
    void refresh();
    void setError(const std::optional<QString>& error);

    Workspace m_target;
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    std::function<void()> m_onClose;
    std::function<void()> m_onRenamed;

    bool m_saving = false;
    std::optional<QString> m_error;

    SBPanelFrame* m_frame;
    QVBoxLayout* m_body;
    SBField* m_field;
    SBNote* m_note = nullptr;
    SBSolidButton* m_save;
    SBTextButton* m_cancel;
};
