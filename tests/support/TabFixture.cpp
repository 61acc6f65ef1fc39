#include "TabFixture.h"

#include "Platform.h"
#include "kit/Clipboard.h"

TabFixture::TabFixture(bool admin) : SignedIn(admin)
{
    Timers::install(&timers);
    Confirmer::install(&confirmer);
    Clipboard::install([this](const QString& s) { copied.append(s); });
}

TabFixture::~TabFixture() { end(); }

void TabFixture::reset()
{
    server().clearScripts();
    server().clearJournal();
    timers.clearRequested();
    while (confirmer.answer(false)) {
    }
    while (confirmer.dismiss()) {
    }
    opened.clear();
    copied.clear();
    changed = 0;
    closed = 0;
}

void TabFixture::end()
{
    if (!session)
        return;
    Clipboard::install({});
    Confirmer::install(nullptr);
    Timers::install(nullptr);
    session.reset();
}

lp::State& TabFixture::state() { return platform().state(); }

Workspace TabFixture::acme()
{
    Workspace w;
    w.id = QStringLiteral("ws-acme");
    w.name = QStringLiteral("Acme");
    w.slug = QStringLiteral("acme");
    return w;
}

ServiceItem TabFixture::service(const QString& slug)
{
    ServiceItem s;
    s.id = QStringLiteral("svc-") + slug;
    s.name = slug;
    s.slug = slug;
    return s;
}

TabContext TabFixture::context(const CanvasNode& node)
{
    return TabContext::make(acme(), node, [this] { ++changed; }, [this] { ++closed; });
}

QList<lp::Request> TabFixture::sent(const QByteArray& method, const QString& path)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server().journal())
        if (r.method == method && QString::fromUtf8(r.path) == path)
            out.append(r);
    return out;
}

QList<lp::Request> TabFixture::sentTo(const QByteArray& method, const QByteArray& target)
{
    QList<lp::Request> out;
    for (const lp::Request& r : server().journal())
        if (r.method == method && r.target == target)
            out.append(r);
    return out;
}

bool waitKey(QSignalSpy& spy, const QString& key)
{
    return waitUntil([&] {
        for (const auto& args : spy)
            if (args.at(0).toString() == key)
                return true;
        return false;
    });
}
