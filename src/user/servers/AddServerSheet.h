/*
 * Keeps the values of a registration form, a few state flags and an optional error next to the
 * widgets of one sheet, and takes two callbacks through which it can reach its creator. Control
 * enters through present and submit, while the private render has no outside caller. The getters
 * expose the same state and widgets for reading, so code outside can look at the form without a
 * second copy of it.
 */
#pragma once

#include "core/servers/ServersRules.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class PGBanner;
class PGButton;
class PGFieldLabel;
class PGSegmented;
class PGSheet;
class PGTextArea;
class Label;
class QLineEdit;
class QWidget;
class Session;

// "Register remote server": name, host, SSH user and port, and the
// credential (a password, or a private key with an optional passphrase),
// sent once; the platform keeps it encrypted and never shows it again.
class AddServerSheet : public QObject {
    Q_OBJECT
public:
    AddServerSheet(Session* session, std::function<void()> onClose, std::function<void()> onAdded, QWidget* parent);
    void present();
    void submit();

    // The reference points into this object, so it must not outlive the sheet; error() returns a
    // copy instead.
    const ServersRules::RegisterForm& form() const { return m_form; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    PGSheet* sheet() const { return m_sheet; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* passphraseField() const { return m_passphrase; }
    PGSegmented* authPicker() const { return m_auth; }
    PGButton* registerButton() const { return m_register; }
    PGButton* pasteButton() const { return m_paste; }
    Label* keyStatus() const { return m_keyStatus; }

private:
    void render();

    // Turns null by itself when the session is destroyed, so it needs a null test before use. The
    // raw widget pointers further down give no such signal.
    QPointer<Session> m_session;
    std::function<void()> m_onClose;
    std::function<void()> m_onAdded;
    ServersRules::RegisterForm m_form;
    bool m_busy = false;
    bool m_showKey = false;
    bool m_closed = false;
    // No value differs from an empty string, so test the optional before reading its text.
    std::optional<QString> m_error;

    PGSheet* m_sheet;
    QLineEdit* m_name;
    QLineEdit* m_host;
    QLineEdit* m_user;
    QLineEdit* m_port;
    PGSegmented* m_auth;
    PGFieldLabel* m_credential;
    QLineEdit* m_password;
    QWidget* m_keyBox;
    PGTextArea* m_keyEditor;
    Label* m_keyHint;
    QWidget* m_keyRow;
    Label* m_keyStatus;
    PGButton* m_paste;
    PGButton* m_reveal;
    PGButton* m_clear;
    PGFieldLabel* m_passphraseField;
    QLineEdit* m_passphrase;
    PGBanner* m_banner;
    PGButton* m_cancel;
    PGButton* m_register;
};
