#pragma once

#include "core/Loader.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Customer.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// Everything about one platform user on one page: the header with its tags
// and "Open on web", the plan, wallet and spend tiles, and the cards of
// workspaces, services, databases, usage, wallet transactions and recent
// activity. Built for one id; another customer gets a new one.
class CustomerDetail : public QWidget {
    Q_OBJECT
public:
    CustomerDetail(Session* session, const QString& userId, QWidget* parent = nullptr);

    QString userId() const { return m_userId; }
    Loader<Customer>* loader() const { return m_c; }
    Screen* screen() const { return m_screen; }

    void load();
    // Opens the customer on the web application's admin page.
    void openOnWeb() const;

    // The record shown and the rows of its lists, built from it together.
    struct Shown {
        Customer record;
        QList<Admin::Row> workspaces, services, databases, usage, transactions, activity;
    };
    static Shown shownOf(const Customer& c);

private:
    void showState();
    // Builds the rows of the latest record (aside when its lists are long),
    // then shows them.
    void prepare();
    void rebuild();
    QWidget* content(const Shown& shown);

    QPointer<Session> m_session;
    QString m_userId;
    Loader<Customer>* m_c;
    Screen* m_screen;
    std::optional<Shown> m_shown;
    quint64 m_builds = 0;
};
