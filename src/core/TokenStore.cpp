#include "core/TokenStore.h"

#include <QStringDecoder>

namespace {
// Runs fn unless the caller gave a context that has gone since.
template <class F>
void deliverTo(bool hadContext, const QPointer<QObject>& context, F&& fn)
{
    if (hadContext && !context)
        return;
    fn();
}
} // namespace

TokenStore::~TokenStore() { m_dead = true; }

std::optional<QString> TokenStore::decodeUtf8(const QByteArray& bytes)
{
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

void TokenStore::pump()
{
    if (m_running || m_queue.isEmpty() || m_dead)
        return;
    m_running = true;
    Op op = m_queue.takeFirst();
    QPointer<TokenStore> self(this);
    op([self] {
        if (!self)
            return;
        self->m_running = false;
        self->pump();
    });
}
