#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PGBanner;
class PGFieldLabel;
class QAbstractButton;
class Label;
class QLineEdit;
class Session;

// Shown while a workspace's network is not enabled: what Mesh is, and for
// the owner on Pro the network name and "Turn on Mesh". Everybody else is
// told whom to ask, or that the owner's plan must be Pro first.
class PGEnablePanel : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString slug;
        bool isOwner = false;
        QString domain;
        std::optional<QString> suggested;
        bool pro = true;
        std::function<void()> onEnabled; // a turn-on request ended (either way)
        std::function<void()> onBilling; // "See plans"
    };
    PGEnablePanel(Session* session, Args args, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> error() const { return m_error; }
    QLineEdit* field() const { return m_field; }
    QAbstractButton* turnOnButton() const { return m_turnOn; }
    Label* preview() const { return m_preview; }
    PGFieldLabel* fieldLabel() const { return m_fieldLabel; }
    Label* titleLabel() const { return m_title; }

    // Sends the turn-on request when the name is valid.
    void turnOn();

private:
    void setLabel(const QString& label);
    void render();

    QPointer<Session> m_session;
    Args m_args;
    QString m_label;
    bool m_busy = false;
    std::optional<QString> m_error;
    Label* m_title = nullptr;
    QLineEdit* m_field = nullptr;
    PGFieldLabel* m_fieldLabel = nullptr;
    Label* m_preview = nullptr;
    PGBanner* m_banner = nullptr;
    QAbstractButton* m_turnOn = nullptr;
    Label* m_turnOnMark = nullptr;
    Label* m_turnOnText = nullptr;
    QWidget* m_turnOnBusy = nullptr;
};
