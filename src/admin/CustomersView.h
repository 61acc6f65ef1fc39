#pragma once

#include "admin/AdminTable.h"
#include "admin/CustomerDetail.h"
#include "core/Loader.h"
#include "core/records/admin/UserList.h"

#include <QPointer>
#include <QWidget>

class Nav;
class Label;
class QLineEdit;
class QStackedLayout;
class Session;
class Spinner;

// The customers pane: a search field over the list of matching users on the
// left, and the chosen customer's detail on the right. The choice is the
// navigation state's customer, so it survives changes of pane and a
// customer opened from another screen shows at once.
class CustomersView : public QWidget {
    Q_OBJECT
public:
    CustomersView(Session* session, Nav* nav, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_field; }
    AdminTable* table() const { return m_table; }
    Loader<UserList>* list() const { return m_list; }
    CustomerDetail* detail() const { return m_detail; }
    Label* countLine() const { return m_count; }
    Label* errorLine() const { return m_error; }
    Label* placeholder() const { return m_pick; }

    // Searches for the text in the field.
    void search();

private:
    void showList();
    void showRows(QList<Admin::Row> rows);
    void showState();
    void showCustomer();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    Loader<UserList>* m_list;
    quint64 m_builds = 0;
    QLineEdit* m_field;
    Spinner* m_spinner;
    Label* m_count;
    Label* m_error;
    AdminTable* m_table;
    QStackedLayout* m_right;
    Label* m_pick;
    QPointer<CustomerDetail> m_detail;
};
