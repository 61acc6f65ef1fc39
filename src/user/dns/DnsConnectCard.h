#pragma once

#include "kit/frames/PGPanel.h"

#include <QPointer>

class DnsModel;
class PGButton;
class PGIcon;
class Label;
class QLineEdit;

// Connecting a Cloudflare account: three guide steps, an optional label and
// the API token (masked), and Connect. The token is sent once, to the
// platform, and cleared from the field after a successful connect; it is
// never shown, stored or logged.
class DnsConnectCard : public PGPanel {
    Q_OBJECT
public:
    static constexpr int MaxWidthAlone = 680;
    // The Cloudflare dashboard's page for making API tokens.
    static QString tokenPage();

    DnsConnectCard(DnsModel* model, QWidget* parent = nullptr);
    void render();

    QLineEdit* labelField() const { return m_label; }
    QLineEdit* tokenField() const { return m_token; }
    PGButton* connectButton() const { return m_connect; }
    Label* errorLabel() const { return m_error; }

private:
    QWidget* step(const QString& number, QWidget* content);

    QPointer<DnsModel> m_model;
    QLineEdit* m_label;
    QLineEdit* m_token;
    PGButton* m_connect;
    Label* m_error;
    bool m_closable = false;
};
