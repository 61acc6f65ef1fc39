/*
 * Builds on the signed-in session: hand-driven timers go in once SignedIn has created it, and come
 * out just before it ends. A test drives a model, then checks the server's journal and the two
 * counters; reset() clears these between cases and leaves the session running.
 */
#include "ModelFixture.h"

#include "Platform.h"

ModelFixture::ModelFixture(bool admin) : SignedIn(admin) { Timers::install(&timers); }

ModelFixture::~ModelFixture() { end(); }

void ModelFixture::reset()
{
    server().clearScripts();
    server().clearJournal();
    timers.clearRequested();
    opened.clear();
    changed = 0;
    closed = 0;
}

// The session pointer doubles as the ended mark, so the destructor's call after an explicit end()
// returns at once.
void ModelFixture::end()
{
    if (!session)
        return;
    Timers::install(nullptr);
    session.reset();
}

lp::State& ModelFixture::state() { return platform().state(); }

Workspace ModelFixture::acme()
{
    Workspace w;
    w.id = QStringLiteral("ws-acme");
    w.name = QStringLiteral("Acme");
    w.slug = QStringLiteral("acme");
    return w;
}

ServiceItem ModelFixture::service(const QString& slug)
{
    ServiceItem s;
    s.id = QStringLiteral("svc-") + slug;
    s.name = slug;
    s.slug = slug;
    return s;
}

// Both actions capture this fixture, so the context must not run them once it is gone.
TabContext ModelFixture::context(const CanvasNode& node)
{
    return TabContext::make(acme(), node, [this] { ++changed; }, [this] { ++closed; });
}

QList<lp::Request> ModelFixture::sent(const QByteArray& method, const QString& path)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server().journal())
        if (r.method == method && QString::fromUtf8(r.path) == path)
            out.append(r);
    return out;
}

QList<lp::Request> ModelFixture::sentTo(const QByteArray& method, const QByteArray& target)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server().journal())
        if (r.method == method && r.target == target)
            out.append(r);
    return out;
}

// Each poll rescans the whole spy, so a signal recorded before the call counts too.
bool waitKey(QSignalSpy& spy, const QString& key, int timeoutMs)
{
    return waitUntil(
        [&] {
            for (const auto& args : spy)
                if (args.at(0).toString() == key)
                    return true;
            return false;
        },
        timeoutMs);
}
