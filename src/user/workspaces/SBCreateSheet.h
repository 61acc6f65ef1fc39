#pragma once

#include "kit/frames/PGSheet.h"

#include <QPointer>

#include <functional>
#include <optional>

class Nav;
class QVBoxLayout;
class SBField;
class SBNote;
class SBSolidButton;
class SBTextButton;
class Session;

// The sheet that names and creates a new workspace (POST "/projects"). On
// success the new workspace is selected at once, built from the reply, the
// Projects pane is shown, onCreated runs and the sheet closes. The request
// belongs to the session: closing the sheet does not stop it, and a late
// success still selects the workspace. Open it with open(); Escape, the
// window's close and "Cancel" close it at any time.
class SBCreateSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 80;
    static constexpr int Width = 420;

    SBCreateSheet(Session* session, Nav* nav, std::function<void()> onCreated, QWidget* parent = nullptr);

    QString trimmedName() const;
    void create();

    bool isCreating() const { return m_creating; }
    std::optional<QString> error() const { return m_error; }

    SBField* field() const { return m_field; }
    SBSolidButton* createButton() const { return m_create; }
    SBTextButton* cancelButton() const { return m_cancel; }
    SBNote* note() const { return m_note; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setError(const std::optional<QString>& error);

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    std::function<void()> m_onCreated;
    bool m_creating = false;
    bool m_focusScheduled = false;
    std::optional<QString> m_error;

    QVBoxLayout* m_form;
    SBField* m_field;
    SBNote* m_note = nullptr;
    SBSolidButton* m_create;
    SBTextButton* m_cancel;
};
