/*
 * Queues token reads, writes and removals and hands them to the backend one at a time. Each public
 * call wraps its work in an Op; pump() starts the first and passes it a next(), which the Op calls
 * after the backend has answered and the caller's callback has had its turn, so that the following
 * one starts. m_running stays set for that whole span. finishPending() turns an event loop until
 * the queue is empty or time runs out.
 */
#include "core/TokenStore.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcTokenStoreQuit, "bremlo.tokenstore")

// Runs fn unless the caller gave a context that has gone since.
template <class F>
void deliverTo(bool hadContext, const QPointer<QObject>& context, F&& fn)
{
    // A null QPointer alone cannot tell a destroyed context from one never given, for which fn
    // still runs.
    if (hadContext && !context)
        return;
    fn();
}
} // namespace

// The derived backend is already destroyed by now, so a late next() must not start another
// operation through pump().
TokenStore::~TokenStore() { m_dead = true; }

std::optional<QString> TokenStore::decodeUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end an error instead of state held for a later
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void TokenStore::read(QObject* context, ReadDone done)
{
    const bool hadContext = context != nullptr;
    QPointer<QObject> ctx(context);
    enqueue([this, hadContext, ctx, done = std::move(done)](std::function<void()> next) {
        startRead([hadContext, ctx, done, next](std::optional<QByteArray> bytes) {
            std::optional<QString> token;
            if (bytes)
                token = decodeUtf8(*bytes);
            deliverTo(hadContext, ctx, [&] {
                if (done)
                    done(token);
            });
            next();
        });
    });
}

void TokenStore::write(const QString& token, QObject* context, WriteDone done)
{
    const bool hadContext = context != nullptr;
    QPointer<QObject> ctx(context);
    const QByteArray utf8 = token.toUtf8();
    enqueue([this, utf8, hadContext, ctx, done = std::move(done)](std::function<void()> next) {
        // At most one item: the old one goes first.
        startRemove([this, utf8, hadContext, ctx, done, next] {
            startWrite(utf8, [hadContext, ctx, done, next](bool saved) {
                deliverTo(hadContext, ctx, [&] {
                    if (done)
                        done(saved);
                });
                // Called only after the write, so the removal and the write count as one operation
                // and no other runs between them.
                next();
            });
        });
    });
}

void TokenStore::remove(QObject* context, Done done)
{
    const bool hadContext = context != nullptr;
    QPointer<QObject> ctx(context);
    enqueue([this, hadContext, ctx, done = std::move(done)](std::function<void()> next) {
        startRemove([hadContext, ctx, done, next] {
            deliverTo(hadContext, ctx, [&] {
                if (done)
                    done();
            });
            next();
        });
    });
}

void TokenStore::enqueue(Op op)
{
    m_queue.append(std::move(op));
    if (!m_running)
        pump();
}

bool TokenStore::finishPending(int timeoutMs)
{
    if (!isBusy())
        return true;
    // Not a nested loop: the application's own has ended. No window is left
    // to take input, and the keyring's answers arrive through this loop.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &TokenStore::idle, &loop, [this, &loop] {
        // Another slot on idle may have queued more work already, so the queue is asked again.
        if (!isBusy())
            loop.quit();
    });
    deadline.start(std::max(timeoutMs, 0));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!isBusy())
        return true;
    qCWarning(lcTokenStoreQuit) << "the keyring did not finish within" << timeoutMs
                                << "ms; the last sign-in or sign-out may not be kept";
    return false;
}

void TokenStore::pump()
{
    if (m_running || m_dead)
        return;
    if (m_queue.isEmpty()) {
        emit idle();
        return;
    }
    // Set before op runs: a backend that answers at once calls next(), and so pump() again, inside
    // op().
    m_running = true;
    Op op = m_queue.takeFirst();
    QPointer<TokenStore> self(this);
    // The answer may come after the store is gone; self is then null.
    op([self] {
        if (!self)
            return;
        self->m_running = false;
        self->pump();
    });
}
