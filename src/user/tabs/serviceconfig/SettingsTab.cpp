/*
 * Puts together the Settings page of one service and keeps it in step with SettingsModel. The page
 * is built once in the constructor; showing it starts a load, and the model's changed signal then
 * leads to refresh(), which shows either the spinner or the content and has the sections redraw
 * from the form. The model's questions come the other way, as signals that confirm() and present()
 * turn into dialogs whose answers go back to the model. The widgets have to exist before the first
 * signal or refresh, so build() runs ahead of the connections.
 */
#include "user/tabs/serviceconfig/SettingsTab.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFCollaborators.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SFPrivateNetCard.h"
#include "user/tabs/serviceconfig/SFScanCard.h"
#include "user/tabs/serviceconfig/SettingsBuild.h"
#include "user/tabs/serviceconfig/SettingsChips.h"
#include "user/tabs/serviceconfig/SettingsDanger.h"
#include "user/tabs/serviceconfig/SettingsGeneral.h"
#include "user/tabs/serviceconfig/SettingsHealth.h"
#include "user/tabs/serviceconfig/SettingsLocation.h"
#include "user/tabs/serviceconfig/SettingsMove.h"
#include "user/tabs/serviceconfig/SettingsRecent.h"
#include "user/tabs/serviceconfig/SettingsRegistry.h"
#include "user/tabs/serviceconfig/SettingsResources.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

SettingsTab::SettingsTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_model(new SettingsModel(context, session, this))
{
    // Comes before the connections and the first refresh(), since those use section pointers that
    // are null until build() has filled them.
    build();
    connect(m_model, &SettingsModel::changed, this, &SettingsTab::refresh);
    connect(m_model, &SettingsModel::loadedChanged, this, [this] {
        // The cards load once they come into view with the sections.
        m_netCard->load();
        m_scanCard->load();
    });
    // Two kinds of question have separate handlers: a plain ask is acted on only when accepted,
    // while a migration ask needs its refusal reported as well.
    connect(m_model, &SettingsModel::ask, this, &SettingsTab::confirm);
    connect(m_model, &SettingsModel::migAsk, this, &SettingsTab::present);
    // Called by hand once, so that the spinner and the content start in the state the form
    // describes without waiting for a changed signal.
    refresh();
}

void SettingsTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    // Each time the tab comes on screen it loads again (a window coming back
    // from being minimised does not count); a load still running is dropped.
    if (!event->spontaneous())
        m_model->load();
}

void SettingsTab::contextChanged() { m_model->setContext(ctx); }

QWidget* SettingsTab::migrationList() const { return m_location->migrationList(); }

void SettingsTab::setHealthNumber(const QString& key, qint64 value) { m_health->typeNumber(key, value); }

void SettingsTab::viewDocs() { openWeb(QStringLiteral("bremlocli.md")); }

// Passes one callback, which runs the ask. No callback is given for a refusal, so the model hears
// nothing from here in that case. The ask is captured by value, so the callback does not depend on
// the signal's argument still being there when the user answers.
void SettingsTab::confirm(const SettingsModel::Ask& ask)
{
    const Confirmation c{m_model->askTitle(ask), SettingsModel::askMessage(ask), ask.button(), ask.destructive()};
    Confirmer::confirm(this, c, m_model, [model = m_model, ask] { model->run(ask); });
}

// Hands over both answers, true for the confirming button and false for the other, because the
// model decides what a refusal means for the migration. The dialog is never marked destructive.
void SettingsTab::present(const SettingsModel::MigAsk& ask)
{
    const Confirmation c{m_model->migTitle(ask), SettingsModel::migMessage(ask), ask.button(), false};
    Confirmer::confirm(
        this, c, m_model, [model = m_model, ask] { model->answer(ask, true); },
        [model = m_model, ask] { model->answer(ask, false); });
}

// ---- layout -------------------------------------------------------------

void SettingsTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    // The spinner and the content are siblings on the scroll page, so refresh() can swap them by
    // visibility alone.
    m_spinner = new SFSpinner(m_scroll->page());
    m_scroll->addWidget(m_spinner);

    m_content = new QWidget(m_scroll->page());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_scroll->addWidget(m_content);

    // The banner is a child of the content widget, so a problem in the form is visible only while
    // the form also counts as loaded.
    m_problem = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                             {}, m_content);
    column->addWidget(m_problem);
    // The sections are made without a parent; adding them to this layout gives them to m_content,
    // which then owns them. The order of these calls is the order on screen from top to bottom.
    column->addWidget(m_chips = new SettingsChips(m_model));
    column->addWidget(m_general = new SettingsGeneral(m_model, m_parts));
    column->addWidget(m_build = new SettingsBuild(m_model, m_parts));
    column->addWidget(m_health = new SettingsHealth(m_model, m_parts));
    column->addWidget(m_resources = new SettingsResources(m_model, m_parts));
    column->addWidget(m_registry = new SettingsRegistry(m_model, m_parts));
    column->addWidget(buildConfigAsCode());
    column->addWidget(m_move = new SettingsMove(m_model));
    column->addWidget(m_danger = new SettingsDanger(m_model, m_parts));
    m_netCard = new SFPrivateNetCard(session()->api(), ctx.workspace, m_content);
    column->addWidget(m_netCard);
    column->addWidget(m_location = new SettingsLocation(m_model));
    m_scanCard = new SFScanCard(session()->api(), ctx.ref.path(), m_content);
    column->addWidget(m_scanCard);
    // An empty layout that holds the place between the scan card and the recent section. refresh()
    // puts the collaborators card here later without having to work out an index.
    m_collabSlot = new QVBoxLayout;
    m_collabSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_collabSlot);
    column->addWidget(m_recent = new SettingsRecent(m_model));
    column->addWidget(buildTips());
}

QWidget* SettingsTab::buildConfigAsCode()
{
    auto* s = new SFSection(QStringLiteral("doc.text"), QStringLiteral("Config as Code"),
                            QStringLiteral("Manage this service from a bremlo.yaml file in your repo."), Theme::info());
    auto* docs = new PGButton(QStringLiteral("View docs"), PGButton::Kind::Ghost, [this] { viewDocs(); });
    docs->setSymbol(QStringLiteral("arrow.up.right.square"));
    s->setTrailing(docs);
    // Fixed text of our own: the two commands in the monospaced font.
    auto* p = new Label;
    p->setTextFormat(Qt::RichText);
    p->setWordWrap(true);
    p->setFont(PGFont::system(11));
    Theme::setTextColor(p, Theme::muted());
    // The family name goes into an HTML attribute, so it is escaped in case it holds markup
    // characters.
    const QString mono = PGFont::mono(11).family().toHtmlEscaped();
    // Both values go through one arg() call, which fills %1 and %2 in a single pass, so a percent
    // sign in the font name cannot be taken for a placeholder. The text itself is not escaped:
    // pass only fixed strings.
    auto code = [&](const QString& t) {
        return QStringLiteral("<span style=\"font-family:'%1'; color:#EDEDED;\">%2</span>").arg(mono, t);
    };
    p->setText(QStringLiteral("Run ") + code(QStringLiteral("bremlo plan")) + QStringLiteral(" / ")
               + code(QStringLiteral("bremlo up"))
               + QStringLiteral(", or it auto-applies on each deploy. Define settings, CPU/RAM, env and domains as code."));
    s->addContent(p);
    return s;
}

QWidget* SettingsTab::buildTips()
{
    auto* card = new Card(std::nullopt, 14);
    card->addContent(new SFHead(QStringLiteral("lightbulb"), QStringLiteral("Tips & Best Practices"), std::nullopt,
                                Theme::warn()));
    for (const QString& tip : {QStringLiteral("Use health checks for high availability."),
                               QStringLiteral("Enable private networking for internal services."),
                               QStringLiteral("Keep your base images up to date.")}) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        // Top alignment keeps the tick beside the first line when a tip wraps onto several.
        h->addWidget(Label::plain(QStringLiteral("✓"), PGFont::system(11), Theme::ok(), nullptr), 0, Qt::AlignTop);
        Label* t = Label::plain(tip, PGFont::system(11), Theme::muted(), nullptr);
        t->setWordWrap(true);
        h->addWidget(t, 1);
        card->body()->addLayout(h);
    }
    return card;
}

// Runs on each changed signal, so it has to be cheap to repeat: widgets are updated in place, and
// only the collaborators card is ever replaced.
void SettingsTab::refresh()
{
    const SettingsForm& f = m_model->form();
    m_spinner->setVisible(!f.loaded);
    m_content->setVisible(f.loaded);
    m_problem->setVisible(f.problem.has_value());
    m_problem->setText(f.problem.value_or(QString()));

    m_parts.refresh(f);
    m_general->refresh();
    m_build->refresh();
    m_health->refresh();
    m_resources->refresh();
    m_registry->refresh();
    m_move->refresh();
    m_danger->refresh();

    // The collaborators card, once a record with a repository has loaded.
    const QString repo = f.svc && f.svc->repoUrl ? *f.svc->repoUrl : QString();
    // The card is bound to one repository when it is made, so it is replaced only if the address
    // differs from the remembered one. Repeated refreshes with the same address keep the existing
    // card and what it has loaded.
    if (repo != m_collabRepo) {
        m_collabRepo = repo;
        if (m_collab) {
            // deleteLater() waits for the event loop, so the old card is hidden at once; otherwise
            // it would stand beside its successor for a moment.
            m_collab->hide();
            m_collab->deleteLater();
            m_collab = nullptr;
        }
        // An empty address, from a missing record or a service without a repository, leaves the
        // slot empty.
        if (!repo.isEmpty()) {
            m_collab = new SFCollaborators(session()->api(), repo, m_content);
            m_collabSlot->addWidget(m_collab);
        }
    }

    m_chips->refresh();
    m_location->refresh();
    m_recent->refresh();
}
