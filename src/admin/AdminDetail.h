#pragma once

#include "core/AdminPane.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Nav;
class Session;

// The administrator detail area: one screen for the pane chosen in the
// navigation state. The screen is identified by its pane: choosing another
// pane discards it with its state and builds the new one; choosing the same
// pane again keeps it.
class AdminDetail : public QWidget {
    Q_OBJECT
public:
    explicit AdminDetail(Session* session, Nav* nav, QWidget* parent = nullptr);

    QWidget* paneView() const { return m_view; }
    AdminPane pane() const { return m_pane; }

    // What the screens call to open a customer: an absent or empty id does
    // nothing; otherwise the navigation's customer becomes the id, then the
    // pane becomes the customers pane.
    static void openCustomer(Nav* nav, const std::optional<QString>& id);

private:
    void showPane();
    QWidget* build(AdminPane pane);

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    QWidget* m_view = nullptr;
    AdminPane m_pane = AdminPane::overview;
};
