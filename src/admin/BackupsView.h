#pragma once

#include "core/Loader.h"
#include "core/records/admin/Backups.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The backups pane: the platform's own Keelbox jobs, then the customers'
// backup counts and the latest backups.
class BackupsView : public QWidget {
    Q_OBJECT
public:
    explicit BackupsView(Session* session, QWidget* parent = nullptr);

    Loader<Backups>* backups() const { return m_backups; }
    Loader<Keelbox>* keelbox() const { return m_keelbox; }
    Screen* screen() const { return m_screen; }

    void load();

private:
    void showState();
    void rebuild();

    QPointer<Session> m_session;
    Loader<Backups>* m_backups;
    Loader<Keelbox>* m_keelbox;
    Screen* m_screen;
};
