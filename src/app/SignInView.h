#pragma once

#include <QWidget>

#include <optional>

class Session;

// The signed-out screen: what happens next, why the user was signed out (when
// there is a reason), and the button that starts the browser sign-in.
class SignInView : public QWidget {
    Q_OBJECT
public:
    SignInView(Session* session, std::optional<QString> message, QWidget* parent = nullptr);

    // The explanation under the title, with the web origin's host.
    static QString explanation();

private:
    Session* m_session;
};
