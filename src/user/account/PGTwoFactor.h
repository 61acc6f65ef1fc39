#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AccountMsgLine;
class Card;
class Pill;
class QHBoxLayout;
class Label;
class QLineEdit;
class QVBoxLayout;
class PGButton;
class Session;
class TwoFactorModel;

// The two-factor card of the Account pane and, under it, the card that signs
// out every session. It shows a TwoFactorModel (the status, the step of the
// flow, one busy flag for both cards) and forwards the user's actions to it.
// The status is loaded when the card is first shown.
class PGTwoFactor : public QWidget {
    Q_OBJECT
public:
    PGTwoFactor(Session* session, bool impersonating, QWidget* parent = nullptr);

    TwoFactorModel* model() const { return m_model; }
    void setImpersonating(bool on);

    // The code field of the step on screen (setup or confirmation), if any.
    QLineEdit* codeField() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void takeCode(const QString& typed);
    void rebuildContent();
    QWidget* buildSetup();
    QWidget* buildConfirm();
    QWidget* buildCodesRow();
    void rebuildSignOutRow();

    TwoFactorModel* m_model;
    bool m_loaded = false;

    // First card.
    Label* m_subtitle;
    Pill* m_pill;
    QVBoxLayout* m_contentSlot;
    QWidget* m_content = nullptr;
    struct ContentKey {
        int content = -1;
        bool off = false;
        QString secret;
        QStringList codes;
        bool operator==(const ContentKey&) const = default;
    };
    ContentKey m_contentKey;
    AccountMsgLine* m_msg;
    // Pieces of the content on screen (null when not shown).
    QPointer<QLineEdit> m_codeEdit;
    QPointer<PGButton> m_primary;   // Set up / Turn on / confirm / Try again
    QPointer<Label> m_keyText;
    QPointer<PGButton> m_keyReveal;
    QPointer<Label> m_count;
    QPointer<PGButton> m_newCodes;
    QPointer<PGButton> m_turnOff;

    // Second card.
    QWidget* m_signOutRow;
    QHBoxLayout* m_signOutButtons;
    bool m_signOutConfirmShown = false;
    QPointer<PGButton> m_signOutYes;
    AccountMsgLine* m_sessionsMsg;
};
