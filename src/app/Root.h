#pragma once

#include <QPointer>
#include <QWidget>

class Nav;
class Session;

// The window's content: one screen per session state (a spinner while the
// stored token is checked, the sign-in screen, the waiting screen, or the
// signed-in shell), over the canvas colour.
class Root : public QWidget {
    Q_OBJECT
public:
    Root(Session* session, Nav* nav, QWidget* parent = nullptr);

    // The screen shown now.
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    Session* m_session;
    Nav* m_nav;
    QPointer<QWidget> m_content;
};
