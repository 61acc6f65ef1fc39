/*
 * Wires one DBSettingsModel to the widgets that show it and to the dialogs it asks for. The
 * model's changed signal drives refresh(), which has the sections read the form again; its ask and
 * tell signals are copied field by field into a DBAsk or a DBAlert. The sections get the same
 * model pointer, so they share state through the form and not with each other. build() has to run
 * before the first refresh(), because refresh() uses the section pointers without checking them.
 */
#include "user/tabs/dbsettings/DbSettingsTab.h"

#include "core/Session.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/database/DBAsk.h"
#include "user/tabs/database/DBBox.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "user/tabs/dbsettings/DBResourcesCard.h"
#include "user/tabs/dbsettings/DbSettingsDanger.h"
#include "user/tabs/dbsettings/DbSettingsGeneral.h"
#include "user/tabs/dbsettings/DbSettingsLocation.h"
#include "user/tabs/dbsettings/DbSettingsWorkspace.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The sections are made without a parent. Adding one to this layout makes the wrapper its parent,
// and the box then adopts the wrapper in turn.
QWidget* padded(QWidget* inner, int margin)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(margin, margin, margin, margin);
    v->setSpacing(0);
    v->addWidget(inner);
    return w;
}

} // namespace

DbSettingsTab::DbSettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_model(new DBSettingsModel(context, session, this))
{
    build();
    connect(m_model, &DBSettingsModel::changed, this, &DbSettingsTab::refresh);
    connect(m_model, &DBSettingsModel::ask, this, [this](const DBSettingsModel::Question& q) {
        DBAsk ask;
        ask.title = q.title;
        ask.message = q.message;
        ask.button = q.button;
        ask.destructive = q.destructive;
        ask.run = q.run;
        DBAsk::present(this, ask, m_model);
    });
    connect(m_model, &DBSettingsModel::tell, this, [this](const DBSettingsModel::Notice& n) {
        DBAlert alert;
        alert.title = n.title;
        alert.message = n.message;
        alert.then = n.then;
        DBAlert::present(this, alert, this);
    });
    refresh();
}

DbSettingsTab::~DbSettingsTab()
{
    // The sheet goes with the tab; the model need not hear it close.
    PGSheet::release(this);
}

DBMigrateSheet* DbSettingsTab::migrateSheet() const { return m_sheet; }

void DbSettingsTab::showEvent(QShowEvent* event)
{
    // The base class handles the event first, so the load starts from a tab that has already done
    // its own show work.
    TabView::showEvent(event);
    // Each time the tab comes on screen it loads again (a window coming back
    // from being minimised does not count).
    if (!event->spontaneous())
        m_model->load();
}

void DbSettingsTab::contextChanged() { m_model->setContext(ctx); }

void DbSettingsTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    m_resources = new DBResourcesCard(session(), ctx.ref.path(), m_scroll->page());
    m_scroll->addWidget(m_resources);

    auto* box = new DBBox(m_scroll->page());
    box->addWidget(padded(m_general = new DbSettingsGeneral(m_model), 14));
    box->addWidget(new DBRule(false));
    box->addWidget(padded(m_location = new DbSettingsLocation(m_model), 14));
    box->addWidget(new DBRule(false));
    box->addWidget(padded(m_workspace = new DbSettingsWorkspace(m_model), 14));
    m_scroll->addWidget(box);

    m_scroll->addWidget(m_danger = new DbSettingsDanger(m_model));
}

void DbSettingsTab::refresh()
{
    m_general->refresh();
    m_location->refresh();
    refreshSheet();
    m_workspace->refresh();
    m_danger->refresh();
}

void DbSettingsTab::refreshSheet()
{
    const DBSettingsForm& f = m_model->form();
    DBSettingsModel* model = m_model;
    // However the sheet goes (Cancel, Escape, the window's close, being
    // dismissed or deleted), the model hears it, so "Migrate" opens it again.
    DBMigrateSheet* made = PGSheet::keep(
        m_sheet, f.migrateOpen, this,
        [this, model] {
            // The three callbacks are given in order: pick a target, start the migration, close.
            // They capture the model itself, not the tab, and change nothing in the widgets.
            return new DBMigrateSheet({[model](const QString& key) { model->pickTarget(key); },
                                       [model] { model->startMigration(); }, [model] { model->closeMigrate(); }},
                                      this);
        },
        [model] { model->closeMigrate(); });
    // While the form has migrateOpen off there may be no sheet at all, and then there is nothing
    // to fill.
    if (!m_sheet)
        return;
    // The content is set on each refresh, for a kept sheet as well as a new one. A new one is
    // presented only afterwards, so it never appears empty, and a kept one is not presented a
    // second time.
    m_sheet->setContent(f.offered(m_model->db()), f.migrateTarget, f.migrating);
    if (made)
        made->present();
}
