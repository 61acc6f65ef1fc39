// "storage-tab": a service's Storage tab with its volumes, the first one with
// SFTP access just turned on (its one-time password held); "storage-add": the
// same tab with the New Volume form open; "storage-files": the file browser of
// the first volume in its exports folder; "storage-preview": an image preview.
#include "Screens.h"
#include "TabShot.h"

#include "core/Session.h"
#include "core/paths/StoragePaths.h"
#include "user/tabs/storage/SFFileBrowser.h"
#include "user/tabs/storage/StorageTab.h"

#include <memory>

namespace {

// Builds the storage shots, each a TabShot whose callback drives the widget and whose ready check
// waits for the outcome. make() acts on the tab's first finished load, either filling in the
// new-volume form or turning on access for the first volume, and records success in done.
// makeFiles() hosts a file browser instead and advances a step counter with the listings that
// arrive. These flags are held by shared pointers because the signal handlers and env.ready go on
// using them after the function has returned.
QWidget* make(ShotEnv& env, bool add)
{
    auto done = std::make_shared<bool>(false);
    auto* shot = new TabShot(
        env.token, CanvasNode(TabShot::api()),
        [](const TabContext& ctx, Session* session, QWidget* parent) { return new StorageTab(ctx, session, parent); },
        [add, done](QWidget* w) {
            auto* tab = static_cast<StorageTab*>(w);
            auto started = std::make_shared<bool>(false);
            // A load can finish more than once, for instance after an action. Only the first may
            // act, since a second toggleAdd() would undo the first.
            QObject::connect(tab, &StorageTab::loadFinished, tab, [tab, add, done, started] {
                if (*started)
                    return;
                *started = true;
                // The form is filled on the spot, so done is set here. Turning on access is a
                // request, and done waits for its actionFinished below.
                if (add) {
                    tab->model()->toggleAdd();
                    tab->model()->setNameField(QStringLiteral("media"));
                    tab->model()->setSizeField(25);
                    *done = true;
                } else if (!tab->volumes().isEmpty()) {
                    tab->model()->toggleAccess(tab->volumes().first(), true);
                }
            });
            QObject::connect(tab, &StorageTab::actionFinished, tab, [done](const QString& key) {
                if (key == QLatin1String("access"))
                    *done = true;
            });
        });
    env.settleMs = 8000;
    env.ready = [shot, done] {
        const StorageTab* tab = shot->tab<StorageTab>();
        // Usage for the first volume is required in both variants, so the add shot also waits for
        // the list behind its form to be filled in.
        return tab && *done && !tab->volumes().isEmpty() && tab->model()->usage().contains(tab->volumes().first().id);
    };
    return shot;
}

QWidget* makeFiles(ShotEnv& env, bool preview)
{
    auto step = std::make_shared<int>(0);
    auto* shot = new TabShot(
        env.token, CanvasNode(TabShot::api()),
        [](const TabContext& ctx, Session* session, QWidget* parent) {
            SFVolume v;
            v.id = QStringLiteral("vol_7f3a9c21e4b8d05a6c19");
            v.name = QStringLiteral("uploads");
            v.mountPath = QStringLiteral("/app/uploads");
            auto* browser = new SFFileBrowser(session->api(), StoragePaths::volume(ctx.ref.path(), v.id), v, session,
                                              parent);
            // Plain widget flags make the browser a child embedded in the shot rather than a
            // window of its own.
            browser->setWindowFlags(Qt::Widget);
            return browser;
        },
        [preview, step](QWidget* w) {
            auto* browser = static_cast<SFFileBrowser*>(w);
            QObject::connect(browser, &SFFileBrowser::listed, browser, [browser, preview, step] {
                // The first listing is the starting folder and leads to load(); the second is the
                // wanted folder and ends the walk; later ones are ignored. For a preview the step
                // goes 0, load "avatars", 1, open the first entry, 2. The step is raised before
                // each call so that a listing emitted from within it would already see the new
                // value.
                if (*step == 0) {
                    *step = 1;
                    browser->load(preview ? QStringLiteral("avatars") : QStringLiteral("exports"));
                } else if (*step == 1) {
                    *step = 2;
                    // first() needs a non-empty list, so the folder must hold an entry, and that
                    // entry must lead to a preview for the shot to become ready.
                    if (preview)
                        browser->openEntry(browser->entries().first());
                }
            });
        });
    env.settleMs = 8000;
    env.ready = [shot, step, preview] {
        SFFileBrowser* browser = shot->tab<SFFileBrowser>();
        // Step 2 alone is not enough for a preview, because the image may arrive after openEntry()
        // has returned.
        return browser && *step == 2 && !browser->isLoading() && (!preview || browser->hasPreview());
    };
    return shot;
}

ShotRegistrar files("storage-files", {700, 540}, [](ShotEnv& env) { return makeFiles(env, false); });
ShotRegistrar preview("storage-preview", {700, 540}, [](ShotEnv& env) { return makeFiles(env, true); });
ShotRegistrar tab("storage-tab", {720, 1500}, [](ShotEnv& env) { return make(env, false); });
ShotRegistrar add("storage-add", {720, 900}, [](ShotEnv& env) { return make(env, true); });

} // namespace
