#pragma once

#include <QPointer>
#include <QWidget>

class ElideLabel;
class QMenu;
class QToolButton;
class Session;

// The foot of the sidebar in administrator mode: the signed-in user in a
// small form and a menu with "Sign Out".
class AdminFooter : public QWidget {
    Q_OBJECT
public:
    explicit AdminFooter(Session* session, QWidget* parent = nullptr);

    QString shownName() const;
    QString shownEmail() const;
    QString shownInitial() const;
    QMenu* menu() const { return m_menu; }
    QToolButton* menuButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showUser();

    class Circle;
    QPointer<Session> m_session;
    Circle* m_circle = nullptr;
    ElideLabel* m_name = nullptr;
    ElideLabel* m_email = nullptr;
    QToolButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
};
