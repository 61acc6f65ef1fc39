#pragma once

#include "core/Loader.h"
#include "core/records/admin/Security.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The security pane: two-factor adoption, failed sign-ins, API keys, the
// administrators and the first 30 administrator actions.
class SecurityView : public QWidget {
    Q_OBJECT
public:
    explicit SecurityView(Session* session, QWidget* parent = nullptr);

    Loader<Security>* security() const { return m_sec; }
    Screen* screen() const { return m_screen; }

    void load();

private:
    void showState();
    void rebuild();

    QPointer<Session> m_session;
    Loader<Security>* m_sec;
    Screen* m_screen;
};
