#pragma once

// A drawer tab against the local platform, on the canvas colour: a session
// signed in with the shot's token and, once it is signed in, the tab that
// `make` builds for `node` in the workspace Acme, filling the shot. `built`
// runs once with the new tab (to open a sheet, pick a mode...).

#include "core/MemoryTokenStore.h"
#include "user/drawer/TabContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Session;

class TabShot : public QWidget {
public:
    using Make = std::function<QWidget*(const TabContext&, Session*, QWidget* parent)>;

    TabShot(const QString& token, const CanvasNode& node, Make make, std::function<void(QWidget*)> built = {});
    ~TabShot() override;

    // The tab once built, as a T (null before, or when it is no T).
    template <class T>
    T* tab() const
    {
        return qobject_cast<T*>(m_tab.data());
    }

    // The workspace Acme, and its service "api" (id "svc-api").
    static Workspace acme();
    static ServiceItem api();

private:
    MemoryTokenStore m_store;
    Session* m_session = nullptr;
    QPointer<QWidget> m_tab;
};
