/*
 * Gives each round of calls one owner object, made on demand and discarded by reset(), so a
 * pointer to an old owner marks work as outdated.
 */
#include "core/RequestScope.h"

#include "core/Call.h"
#include "core/Timers.h"

RequestScope::RequestScope(QObject* parent) : QObject(parent) {}

QObject* RequestScope::owner()
{
    if (!m_owner) {
        m_owner = new QObject(this);
        ++m_round;
    }
    return m_owner;
}

void RequestScope::reset()
{
    if (!m_owner)
        return;
    QObject* old = m_owner;
    // Cleared before the loop, so an owner() call made while calls are cancelled opens a new
    // round.
    m_owner = nullptr;
    for (Call* call : old->findChildren<Call*>(Qt::FindDirectChildrenOnly)) {
        call->blockSignals(true); // its handlers never run
        call->cancel();
    }
    old->deleteLater();
}

void RequestScope::debounce(int ms, std::function<void()> fn)
{
    reset();
    QPointer<QObject> round = owner();
    Timers::current()->after(ms, round, [this, round, fn = std::move(fn)] {
        if (isCurrent(round))
            fn();
    });
}
