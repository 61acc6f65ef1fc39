/*
 * Keeps one top-level window with the recovery codes open until the user confirms having saved
 * them. A shared guarded pointer tracks the current window and clears itself when that window is
 * destroyed. The view's callback leads to finish(), which closes the window and then runs the
 * caller's action. Closing works through a flag that dismiss() sets and closeEvent() checks.
 */
#include "user/account/PGCodesWindow.h"
#include "kit/ShownText.h"

#include "kit/Theme.h"
#include "user/account/PGCodesView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

QPointer<PGCodesWindow>& PGCodesWindow::instance()
{
    static QPointer<PGCodesWindow> window;
    return window;
}

PGCodesWindow* PGCodesWindow::current() { return instance().data(); }

void PGCodesWindow::show(const QList<QString>& codes, std::function<void()> onDone)
{
    // Dismissed first, so the shared pointer is clear before it takes the new window.
    if (PGCodesWindow* old = instance().data())
        old->dismiss();
    auto* w = new PGCodesWindow(codes, std::move(onDone));
    instance() = w;
    // Sized before the frame is read, since the centring depends on the final size.
    w->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    // Qualified because the static show() hides the one inherited from QWidget.
    w->QWidget::show();
    w->raise();
    w->activateWindow();
}

PGCodesWindow::PGCodesWindow(const QList<QString>& codes, std::function<void()> onDone)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_onDone(std::move(onDone))
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    ShownText::setWindowTitle(this, QStringLiteral("Your recovery codes"));
    setAutoFillBackground(true);
    Theme::setBackground(this, Theme::surface());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    m_view = new PGCodesView(codes, QString::fromLatin1(kNote), [this] { finish(); }, this);
    col->addWidget(m_view);
    setFixedWidth(460);
}

void PGCodesWindow::finish()
{
    // Moved out first so the action does not depend on the window's lifetime. It runs last, and
    // may open another codes window.
    std::function<void()> done = std::move(m_onDone);
    dismiss();
    if (done)
        done();
}

void PGCodesWindow::dismiss()
{
    if (instance() == this)
        instance() = nullptr;
    m_closing = true;
    close(); // deletes the window (WA_DeleteOnClose) once control returns to the loop
}

void PGCodesWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Closing would lose the codes and skip the sign-out.
    event->ignore();
}

void PGCodesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
