#pragma once

#include <QObject>
#include <QString>

// The application-wide notifications that cross subsystems. One instance for
// the process; senders emit, owners connect (Session connects queued, so a
// reply handler never signs out underneath itself).
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents* instance();

    // Emits applicationActivated() each time the application becomes the
    // active one (QGuiApplication::applicationStateChanged). The app calls it
    // once at start; tests emit the signal themselves instead.
    static void followApplicationState();

    // Notification names as the platform knows them.
    static constexpr const char* SessionEndedName = "org.bremlo.mac.sessionEnded";
    static constexpr const char* AdminForbiddenName = "org.bremlo.mac.adminForbidden";
    static constexpr const char* WorkspacesChangedName = "org.bremlo.mac.workspacesChanged";
    static constexpr const char* OpenDrawerTabName = "org.bremlo.mac.openDrawerTab";
    static constexpr const char* MeshChangedName = "org.bremlo.mac.meshChanged";

signals:
    // A 401 came back for a request that carried a token; `token` is the token
    // that request was sent with, so a stale reply can be told from a current one.
    void sessionEnded(const QString& token);
    // A 403 came back for a path that begins with "/admin".
    void adminForbidden();
    void workspacesChanged();
    // `tab` is the drawer tab's display name; `nodeId` the node it is meant for.
    void openDrawerTab(const QString& tab, const QString& nodeId);
    void meshChanged();
    // The application became active again (the user came back to it, for
    // example from a page opened in the browser).
    void applicationActivated();

private:
    AppEvents() = default;
};
