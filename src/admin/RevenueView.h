#pragma once

#include "admin/AdminKit.h"
#include "core/Loader.h"
#include "admin/StackedBars.h"
#include "core/records/admin/Revenue.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The revenue pane: recurring revenue, paying customers, the last 30 days,
// the monthly bars, top spenders, low balances, past-due customers and the
// server's notes. Every person opens in the customers pane.
class RevenueView : public QWidget {
    Q_OBJECT
public:
    RevenueView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent = nullptr);

    Loader<Revenue>* revenue() const { return m_rev; }
    Screen* screen() const { return m_screen; }
    StackedBars* chart() const { return m_chart; }

    void load();

private:
    void showState();
    void rebuild();

    QPointer<Session> m_session;
    AdminKit::OpenCustomer m_open;
    Loader<Revenue>* m_rev;
    Screen* m_screen;
    QPointer<StackedBars> m_chart;
};
