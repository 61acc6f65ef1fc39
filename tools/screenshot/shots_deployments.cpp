// "deployments-tab": a service's Deployments tab against the local platform;
// "deployments-log-sheet": the build-log sheet of its live release.
#include "Screens.h"
#include "TabShot.h"

#include "user/tabs/servicecore/DeploymentsTab.h"
#include "user/tabs/servicecore/SCLogSheet.h"

namespace {

class DeploymentsShot : public TabShot {
public:
    DeploymentsShot(const QString& token, bool sheet)
        : TabShot(token, node(),
                  [](const TabContext& c, Session* s, QWidget* p) { return new DeploymentsTab(c, s, p); }),
          m_sheet(sheet)
    {
    }

    // Static, as it supplies an argument for the base class before the object exists. The sample
    // service's status is overwritten with "running".
    static CanvasNode node()
    {
        ServiceItem s = api();
        s.status = QStringLiteral("running");
        return CanvasNode(s);
    }

    bool ready()
    {
        // Waiting for the list comes first, because the sheet is opened from one of its entries.
        DeploymentsTab* t = tab<DeploymentsTab>();
        if (!t || t->isLoading())
            return false;
        if (!m_sheet)
            return true;
        if (!m_opened) {
            // Set before the search, so the sheet is requested once even if checks go on while it
            // loads. If no deployment is active, no sheet opens and the shot never becomes ready.
            m_opened = true;
            for (const SCDeployment& d : t->list())
                if (d.isActive == true) {
                    // The first active deployment is enough; the loop stops there.
                    t->openLogs(d);
                    break;
                }
        }
        // An open sheet still loading its log doesn't count.
        return t->logSheet() && !t->logSheet()->isLoading();
    }
    QWidget* sheet() const { return tab<DeploymentsTab>() ? tab<DeploymentsTab>()->logSheet() : nullptr; }

private:
    bool m_sheet;
    bool m_opened = false;
};

ShotRegistrar tabShot("deployments-tab", {720, 1400}, [](ShotEnv& env) {
    auto* shot = new DeploymentsShot(env.token, false);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    return shot;
});
ShotRegistrar sheetShot("deployments-log-sheet", {720, 900}, [](ShotEnv& env) {
    auto* shot = new DeploymentsShot(env.token, true);
    env.settleMs = 8000;
    env.ready = [shot] { return shot->ready(); };
    // Falls back to the whole shot while there is no sheet.
    env.target = [shot]() -> QWidget* { return shot->sheet() ? shot->sheet() : shot; };
    return shot;
});

} // namespace
