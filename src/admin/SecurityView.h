#pragma once

#include "core/Loader.h"
#include "core/admin/AdminRows.h"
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

    // The record shown and the rows of its lists, built from it together.
    struct Shown {
        Security record;
        QList<Admin::Row> admins, actions;
    };
    static Shown shownOf(const Security& s);

private:
    void showState();
    // Builds the rows of the latest record (aside when its lists are long),
    // then shows them.
    void prepare();
    void rebuild();

    QPointer<Session> m_session;
    Loader<Security>* m_sec;
    Screen* m_screen;
    std::optional<Shown> m_shown;
    quint64 m_builds = 0;
};
