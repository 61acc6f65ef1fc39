#pragma once

#include <QPointer>
#include <QWidget>

class Label;
class Session;

// The toast of the signed-in window: the session's notice in a capsule that
// floats 10 pixels below the top edge of its parent, centred. It appears when
// the notice becomes a text and clears the notice 4 seconds after it first
// appeared; a text that replaces another meanwhile does not restart that
// time. A notice cleared by someone else removes the toast at once; a toast
// that goes away early clears the notice.
class ShellToast : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMs = 4000;
    static constexpr int TopGap = 10;

    ShellToast(Session* session, QWidget* parent);
    ~ShellToast() override;

    bool isShowing() const { return m_showing; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    QPointer<Session> m_session;
    Label* m_label = nullptr;
    QObject* m_timer = nullptr; // alive while the 4 seconds run; deleting it cancels them
    bool m_showing = false;
};
