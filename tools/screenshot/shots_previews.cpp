// "servicecore-previews": a service's PR Previews tab against the local
// platform, with the preview database card, the branch picker open and
// previews in every status. "servicecore-previews-env": the environment
// sheet of one preview, with a secret revealed and one masked.
#include "Screens.h"
#include "TabShot.h"

#include "core/Session.h"
#include "core/paths/PreviewPaths.h"
#include "user/tabs/previews/PreviewsTab.h"
#include "user/tabs/previews/SCPreviewEnvSheet.h"

#include <QLayout>

namespace {

// The service "api" with a repository, running, so previews are offered.
CanvasNode node()
{
    ServiceItem s = TabShot::api();
    s.port = 8080;
    s.status = QStringLiteral("running");
    s.repoUrl = QStringLiteral("https://github.com/acme/api");
    return CanvasNode(s);
}

ShotRegistrar tab("servicecore-previews", {640, 1500}, [](ShotEnv& env) {
    auto* shot = new TabShot(env.token, node(), [](const TabContext& ctx, Session* session, QWidget* parent) {
        return new PreviewsTab(ctx, session, parent);
    });
    env.settleMs = 1500;
    env.ready = [shot] {
        PreviewsTab* tab = shot->tab<PreviewsTab>();
        if (!tab || tab->model().enabled != true)
            return false;
        if (!tab->model().pickerOpen) {
            tab->togglePicker();
            tab->setBranchInput(QStringLiteral("feature/checkout-v2"));
        }
        return !tab->model().branchList.isEmpty();
    };
    return shot;
});

ShotRegistrar envSheet("servicecore-previews-env", {600, 560}, [](ShotEnv& env) {
    auto* shot = new TabShot(
        env.token, node(),
        [](const TabContext& ctx, Session* session, QWidget* parent) {
            // The sheet drawn in place of its own window.
            auto* sheet = new SCPreviewEnvSheet(session->api(), PreviewPaths::preview(ctx.ref.path(), 12), 12, session,
                                                [] {}, parent);
            sheet->setWindowFlags(Qt::Widget);
            return sheet;
        },
        [](QWidget* sheet) {
            sheet->parentWidget()->layout()->setAlignment(sheet, Qt::AlignCenter);
            sheet->show();
        });
    env.settleMs = 800;
    env.ready = [shot] {
        SCPreviewEnvSheet* sheet = shot->tab<SCPreviewEnvSheet>();
        if (!sheet || sheet->isLoading())
            return false;
        if (sheet->shown().isEmpty() && !sheet->vars().isEmpty())
            sheet->toggleShown(sheet->vars().constLast().id);
        return true;
    };
    return shot;
});

} // namespace
