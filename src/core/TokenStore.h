#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// Where the bearer token outlives the process. Every operation is
// asynchronous and reports through a callback that runs with `context` as its
// receiver (it is skipped once the context is gone; a null context means the
// caller does not care to be told). Operations run one at a time in the order
// they were asked for, so a sign-out's removal always lands before the next
// sign-in's write. A keyring answers over the bus, possibly after the
// application's event loop has ended: the process lets what is still pending
// finish before it exits (finishPending).
class TokenStore : public QObject {
    Q_OBJECT
public:
    using ReadDone = std::function<void(std::optional<QString> token)>;
    using WriteDone = std::function<void(bool saved)>;
    using Done = std::function<void()>;

    // How long the process waits for the keyring once its event loop has
    // returned.
    static constexpr int QuitWaitMs = 5000;

    explicit TokenStore(QObject* parent = nullptr) : QObject(parent) {}
    ~TokenStore() override;

    // The stored token; none when there is no item, the store cannot be
    // reached, or the stored bytes are not valid UTF-8.
    void read(QObject* context, ReadDone done);
    // Replaces the stored token (the old item is removed first, so a failed
    // write leaves none). `saved` is false when the store refused it.
    void write(const QString& token, QObject* context = nullptr, WriteDone done = {});
    // Removes the stored token; removing a missing item is harmless.
    void remove(QObject* context = nullptr, Done done = {});

    // True while an operation runs or waits.
    bool isBusy() const { return m_running || !m_queue.isEmpty(); }

    // For the end of the process only, once the application's event loop has
    // returned: turns the event loop until every queued operation has
    // finished, or for at most timeoutMs (a keyring that does not answer must
    // not keep the process alive). True when none is left; an operation cut
    // off by the time-out reports nothing. Callbacks whose context has gone
    // are skipped as always: the process destroys the window and the session
    // first, so nothing but the keyring's work runs meanwhile.
    bool finishPending(int timeoutMs);

    // The UTF-8 text of the bytes, or none when they are not valid UTF-8.
    static std::optional<QString> decodeUtf8(const QByteArray& bytes);

signals:
    // The last queued operation has finished and no other waits.
    void idle();

protected:
    // The backend's three operations. Each must call `finish` exactly once,
    // later or at once; the next queued operation starts after it.
    virtual void startRead(std::function<void(std::optional<QByteArray> bytes)> finish) = 0;
    virtual void startWrite(const QByteArray& utf8, std::function<void(bool saved)> finish) = 0;
    virtual void startRemove(std::function<void()> finish) = 0;

private:
    using Op = std::function<void(std::function<void()> next)>;
    void enqueue(Op op);
    void pump();

    QList<Op> m_queue;
    bool m_running = false;
    bool m_dead = false;
};
