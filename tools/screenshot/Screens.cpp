#include "Screens.h"

#include "core/Call.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>

std::map<QString, ShotEntry>& shotRegistry()
{
    static std::map<QString, ShotEntry> r;
    return r;
}

QStringList screensOfThisShard()
{
    int shard = 0, shards = 1;
    const QStringList s = qEnvironmentVariable("BREMLO_SCREEN_SHARD").split(QLatin1Char('/'));
    if (s.size() == 2 && s.at(0).toInt() >= 1 && s.at(0).toInt() <= s.at(1).toInt()) {
        shard = s.at(0).toInt() - 1;
        shards = s.at(1).toInt();
    }
    QStringList out;
    int i = 0;
    for (const auto& [name, entry] : shotRegistry())
        if (i++ % shards == shard)
            out << name;
    return out;
}

bool windowsWorking()
{
    if (QThreadPool::globalInstance()->activeThreadCount() > 0)
        return true;
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(),
                       [](const QWidget* top) { return top->isVisible() && !top->findChildren<Call*>().isEmpty(); });
}

bool showShot(QWidget* w, QSize size, ShotEnv& env, const ShotWait& bounds)
{
    w->resize(size);
    w->show();

    // Loaded: the screen's own predicate, or no request of it in flight for
    // a moment (a load that ends may start the next one).
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    auto loaded = [&] {
        if (env.ready)
            return env.ready();
        if (!w->findChildren<Call*>().isEmpty()) {
            quiet.invalidate();
            return false;
        }
        if (!quiet.isValid())
            quiet.start();
        return quiet.elapsed() >= bounds.quietMs;
    };
    const int settle = std::min(std::max(env.settleMs, 100), bounds.settleCeilingMs);
    const int cap = std::min(env.capMs, bounds.capMs);
    QTimer tick; // wakes the loop below at least every 20 ms
    tick.start(20);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const bool done = loaded(); // every turn: the quiet time counts from the start
        if (done && clock.elapsed() >= settle)
            break;
        if (clock.elapsed() > cap && (clock.elapsed() > bounds.workingCapMs || !windowsWorking()))
            return false;
    }
    QCoreApplication::processEvents();
    settleLayouts();
    return true;
}

void settleLayouts()
{
    class Count : public QObject {
    public:
        int seen = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            seen += e->type() == QEvent::LayoutRequest;
            return false;
        }
    } count;
    QCoreApplication::instance()->installEventFilter(&count);
    // A request posted while they are delivered waits for the next round;
    // a page whose scroll bar comes and goes would never run out of them.
    for (int round = 0; round < 64; ++round) {
        count.seen = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (count.seen == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&count);
}
