#pragma once

#include <QPointer>
#include <QWidget>

class AccountModel;
class AccountMsgLine;
class Nav;
class PGButton;
class PGTwoFactor;
class Pill;
class Label;
class QLineEdit;
class QVBoxLayout;
class Screen;
class Session;

// The "Account" pane: the signed-in user's profile, sign-in methods,
// password, two-factor authentication, signing out everywhere and the
// advertising-cookie answer. The state and requests are an AccountModel;
// this page shows it and forwards the user's edits. It loads once, when
// first shown.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountPage(Session* session, Nav* nav, QWidget* parent = nullptr);

    AccountModel* model() const { return m_model; }
    PGTwoFactor* twoFactor() const { return m_twoFactor; }

    // The fields, for tests and screenshots.
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* currentPasswordField() const { return m_current; }
    QLineEdit* newPasswordField() const { return m_new; }
    QLineEdit* confirmPasswordField() const { return m_confirm; }
    PGButton* saveButton() const { return m_save; }
    PGButton* passwordButton() const { return m_passwordButton; }
    PGButton* consentButton() const { return m_adsButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QWidget* buildIdentity();
    QWidget* buildMethods();
    QWidget* buildPassword();
    QWidget* buildConsent();
    QWidget* methodRow(const QString& icon, const QString& title, Label** sub, Pill** pill);
    void refresh();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    AccountModel* m_model;
    Screen* m_screen;
    bool m_built = false;

    QLineEdit* m_name = nullptr;
    Label* m_email = nullptr;
    PGButton* m_save = nullptr;
    AccountMsgLine* m_profileMsg = nullptr;

    Label* m_githubSub = nullptr;
    Pill* m_githubPill = nullptr;
    Label* m_passwordSub = nullptr;
    Pill* m_passwordPill = nullptr;

    QWidget* m_passwordCard = nullptr;
    Label* m_passwordTitle = nullptr;
    Label* m_passwordText = nullptr;
    QWidget* m_currentField = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    PGButton* m_passwordButton = nullptr;
    AccountMsgLine* m_passwordMsg = nullptr;

    Label* m_adsText = nullptr;
    PGButton* m_adsButton = nullptr;

    PGTwoFactor* m_twoFactor = nullptr;
};
