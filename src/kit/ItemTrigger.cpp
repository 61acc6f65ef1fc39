/*
 * Wires an item view so that a mouse click or a bare Return, Enter or Space runs one action, the
 * click through a signal connection and the keys through an event filter owned by the view.
 */
#include "kit/ItemTrigger.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Runs the action for Return, Enter and Space (no modifier but the keypad's)
// on the view's current item.
class KeyTrigger : public QObject {
public:
    KeyTrigger(QAbstractItemView* view, QObject* context, std::function<void(const QModelIndex&)> action)
        : QObject(view), m_view(view), m_context(context), m_action(std::move(action))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter arrives with KeypadModifier set, so that bit is masked out before the test;
        // Ctrl+Return still falls through to the view.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            return false;
        const QModelIndex index = m_view->currentIndex();
        if (!index.isValid() || !m_context)
            return false;
        m_action(index);
        return true;
    }

private:
    QAbstractItemView* m_view;
    QPointer<QObject> m_context;
    std::function<void(const QModelIndex&)> m_action;
};

} // namespace

namespace ItemTrigger {

void connect(QAbstractItemView* view, QObject* context, std::function<void(const QModelIndex&)> action)
{
    QObject::connect(view, &QAbstractItemView::clicked, context, action);
    // The view is its parent and deletes it. The action is moved only here, after the connection
    // above took its own copy.
    new KeyTrigger(view, context, std::move(action));
}

} // namespace ItemTrigger
