// "settings-tab": a service's whole Settings tab, as one tall picture;
// "settings-tab-top" and "settings-tab-bottom": the same tab at drawer size,
// at its top and scrolled to its end; "settings-migration": the location card
// with its targets and the first alert of a migration.
#include "Screens.h"
#include "TabShot.h"

#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SettingsTab.h"

#include <QMessageBox>
#include <QScrollBar>

namespace {

// Mounts a settings tab through TabShot and decides when it is fit to capture. Once the tab is in,
// follow() hooks its model's signals: a finished load sets m_loaded, and ready() waits for that
// flag before it scrolls or looks for an alert. Migration mode runs a longer chain: load,
// openMig(), the finished "locations" action, migrate(), then a message box that alert() can find.
// The registrars at the end vary the mode, the size and, in one case, the widget that is captured.
class SettingsShot : public TabShot {
public:
    enum class Mode { Tall, Top, Bottom, Migration };

    // The callback captures this before m_mode is initialised; follow() therefore reads the mode
    // only inside its signal handlers.
    SettingsShot(const QString& token, Mode mode)
        : TabShot(
              token, node(), [](const TabContext& c, Session* s, QWidget* p) { return new SettingsTab(c, s, p); },
              [this](QWidget*) { follow(); }),
          m_mode(mode)
    {
    }

    static CanvasNode node()
    {
        ServiceItem s = api();
        s.repoUrl = QStringLiteral("https://github.com/acme/api");
        s.nodeName = QStringLiteral("fra-1");
        return CanvasNode(s);
    }

    bool ready()
    {
        SettingsTab* t = tab<SettingsTab>();
        if (!t || !m_loaded)
            return false;
        if (m_mode == Mode::Bottom || m_mode == Mode::Migration) {
            QScrollBar* bar = t->scroll()->verticalScrollBar();
            // The maximum is read afresh on each call, so a page that has grown is scrolled again.
            // Migration stops at 62 percent: a maximum of 1000 gives 620. Multiplying first
            // matters, because 62 / 100 alone is 0 in integer arithmetic.
            bar->setValue(m_mode == Mode::Bottom ? bar->maximum() : bar->maximum() * 62 / 100);
        }
        if (m_mode == Mode::Migration)
            return alert() != nullptr;
        return true;
    }

    QWidget* alert() const { return tab<SettingsTab>() ? tab<SettingsTab>()->findChild<QMessageBox*>() : nullptr; }

private:
    // The tab is in: note its load, and for the migration shot walk it to
    // the first alert.
    void follow()
    {
        SettingsTab* t = tab<SettingsTab>();
        QObject::connect(t->model(), &SettingsModel::loadFinished, this, [this, t] {
            m_loaded = true;
            if (m_mode == Mode::Migration)
                t->model()->openMig();
        });
        QObject::connect(t->model(), &SettingsModel::actionFinished, this, [this, t](const QString& key) {
            if (m_mode == Mode::Migration && key == QLatin1String("locations")) {
                // Only the first offered target is tried. With an empty offer no migration starts
                // here, and ready() keeps waiting for an alert.
                const auto offer = t->form().migrationOffer();
                if (!offer.second.isEmpty())
                    t->model()->migrate(offer.second.first());
            }
        });
    }

    Mode m_mode;
    bool m_loaded = false;
};

QWidget* make(ShotEnv& env, SettingsShot::Mode mode)
{
    auto* shot = new SettingsShot(env.token, mode);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
}

ShotRegistrar tall("settings-tab", {720, 3000}, [](ShotEnv& env) { return make(env, SettingsShot::Mode::Tall); });
ShotRegistrar top("settings-tab-top", {720, 900}, [](ShotEnv& env) { return make(env, SettingsShot::Mode::Top); });
ShotRegistrar bottom("settings-tab-bottom", {720, 900},
                     [](ShotEnv& env) { return make(env, SettingsShot::Mode::Bottom); });
ShotRegistrar migration("settings-migration", {720, 900}, [](ShotEnv& env) {
    QWidget* w = make(env, SettingsShot::Mode::Migration);
    return w;
});
ShotRegistrar migrationAlert("settings-migration-alert", {720, 900}, [](ShotEnv& env) {
    auto* shot = static_cast<SettingsShot*>(make(env, SettingsShot::Mode::Migration));
    // Captures the message box itself; the fallback to the whole shot keeps the target from being
    // null while no box exists.
    env.target = [shot]() -> QWidget* {
        QWidget* a = shot->alert();
        return a ? a : shot;
    };
    return shot;
});

} // namespace
