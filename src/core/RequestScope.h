#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// "Latest request wins" for a group of requests: calls started with
// owner() belong to the current round; reset() ends that round, aborting its
// calls so that their handlers never run, and starts a new one. Make it a
// child of the view: the view's destruction ends the last round.
//
// Use the owner both as the call's owner and as the handler's context:
//     Call* c = api.send(path, "GET", {}, scope->owner());
//     c->then(scope->owner(), [this](const HttpResult& r) { ... });
class RequestScope : public QObject {
    Q_OBJECT
public:
    explicit RequestScope(QObject* parent);

    QObject* owner();
    // Ends the current round. Safe from inside a handler of that round: the
    // old round's owner is deleted on the next turn of the event loop, and its
    // calls are silenced and aborted now.
    void reset();
    // Ends the current round and runs `fn` `ms` later in a new one, unless
    // another reset() or debounce() came first: typing sends one request after
    // the last keystroke, not one per key. The wait goes through Timers.
    void debounce(int ms, std::function<void()> fn);
    // Whether `owner` (an owner() of this scope) is still the current round's:
    // a handler whose context is not the round's owner asks before applying.
    bool isCurrent(const QPointer<QObject>& owner) const { return owner && owner == m_owner; }

private:
    // The number of rounds begun.
    quint64 round() const { return m_round; }

    QPointer<QObject> m_owner;
    quint64 m_round = 0;
};
