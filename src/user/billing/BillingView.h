#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The "Plans & Billing" pane: the plan, the wallet and the invoices.
class BillingView : public QWidget {
    Q_OBJECT
public:
    explicit BillingView(Session* session, Nav* nav, QWidget* parent = nullptr);

private:
    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
};
