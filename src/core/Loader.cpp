/*
 * Each setter stores its field before emitting, so a directly connected slot reads the new value.
 * The requests are held by weak pointers, which cancel() checks before use.
 */
#include "core/Loader.h"

void LoaderBase::setLoading(bool v)
{
    loading = v;
    emit loadingChanged();
    emit changed();
}

void LoaderBase::setError(const QString& v)
{
    error = v;
    emit errorChanged();
    emit changed();
}

void LoaderBase::setLoadedAt(std::optional<QDateTime> v)
{
    loadedAt = std::move(v);
    emit loadedAtChanged();
    emit changed();
}

void LoaderBase::track(Call* call)
{
    // Pruning on every new call keeps finished requests from piling up.
    m_calls.removeIf([](const QPointer<Call>& c) { return c.isNull() || c->isFinished(); });
    m_calls.append(call);
}

void LoaderBase::cancel()
{
    // A cancelled call publishes through its handler; take the list first.
    const QList<QPointer<Call>> calls = std::exchange(m_calls, {});
    for (const QPointer<Call>& c : calls)
        if (c)
            c->cancel();
}
