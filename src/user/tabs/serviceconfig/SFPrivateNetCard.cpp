/*
 * Shows a workspace's private networking as a switch and changes it on request. The owner calls
 * load() after construction; it looks the workspace up by slug in the workspace list and fills
 * m_enabled, until which the card is hidden. A click on the switch goes to request(), which asks
 * for confirmation, and from there to toggle(), which posts the change. Replies update m_enabled,
 * m_msg and m_busy, and refresh() turns these into what is visible and enabled before changed() is
 * emitted.
 */
#include "user/tabs/serviceconfig/SFPrivateNetCard.h"
#include "kit/ShownText.h"

#include "core/paths/WorkspacePaths.h"
#include "core/records/serviceconfig/SFCardRecords.h"
#include "core/serviceconfig/SFNet.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/Pill.h"
#include "user/tabs/serviceconfig/SFSwitch.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

SFPrivateNetCard::SFPrivateNetCard(const API& api, const Workspace& workspace, QWidget* parent)
    : Card(std::nullopt, 14, parent), m_api(api), m_workspace(workspace)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* icon = new Label;
    icon->setPixmap(Icons::pixmap(QStringLiteral("network"), Theme::info(), 12, 2.0));
    head->addWidget(icon);
    head->addWidget(Label::plain(QStringLiteral("Private networking"), PGFont::system(13, QFont::DemiBold),
                                 Theme::text(), nullptr));
    head->addWidget(new Pill(QStringLiteral("PROJECT"), Theme::muted()));
    head->addStretch(1);
    m_spinner = new PGBusy;
    head->addWidget(m_spinner);
    // The switch only asks; m_enabled keeps the last known setting until a reply arrives.
    m_switch = new SFSwitch(false, [this](bool on) { request(on); });
    ShownText::setAccessibleName(m_switch, QStringLiteral("Private networking"));
    head->addWidget(m_switch);
    body()->addLayout(head);

    // Fixed text of our own; "<slug>.internal" is shown literally.
    auto* explain = new Label;
    explain->setTextFormat(Qt::RichText);
    explain->setWordWrap(true);
    explain->setFont(PGFont::system(11));
    Theme::setTextColor(explain, Theme::muted());
    const QString mono = PGFont::mono(10.5).family().toHtmlEscaped();
    // The text is escaped before it goes into the span, so "<slug>" is not taken for a tag. The
    // arg() call with three arguments fills all places in one pass, so a "%1" inside one of them
    // would not be replaced again.
    auto code = [&](const QString& t) {
        return QStringLiteral("<span style=\"font-family:'%1'; font-size:10.5px; color:%2;\">%3</span>")
            .arg(mono, Theme::text().name(), t.toHtmlEscaped());
    };
    explain->setText(QStringLiteral("When on, this project's services + databases reach each other privately at ")
                     + code(QStringLiteral("<slug>.internal"))
                     + QStringLiteral(" (no public hop). Redeploy a service to inject ")
                     + code(QStringLiteral("DATABASE_URL_INTERNAL")) + QStringLiteral(". Other projects can't reach it."));
    addContent(explain);
    m_applying = Label::plain(QStringLiteral("applying…"), PGFont::system(11), Theme::faint(), nullptr);
    addContent(m_applying);
    m_msgLabel = Label::plain(QString(), PGFont::system(11), Theme::info(), nullptr);
    m_msgLabel->setWordWrap(true);
    m_msgLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addContent(m_msgLabel);
    refresh();
}

void SFPrivateNetCard::load()
{
    if (m_loadStarted)
        return;
    // Set before the request and never cleared, so one card asks at most once however often load()
    // is called.
    m_loadStarted = true;
    m_api.getAside<std::optional<SFNetworkList>>(WorkspacePaths::list(), this,
                                             [this](const Result<std::optional<SFNetworkList>>& r) {
                                                 // A cancelled load leaves m_enabled unset, so the
                                                 // card stays hidden.
                                                 if (r.isCancelled())
                                                     return;
                                                 // Off is the answer for an error, a null body and a
                                                 // workspace that is not in the list; having a value
                                                 // is also what makes the card appear.
                                                 m_enabled = false;
                                                 if (r.ok() && r.value()) {
                                                     for (const auto& w : r.value()->projects) {
                                                         if (w.slug == m_workspace.slug) {
                                                             // Only true counts as on; the slug identifies the
                                                             // workspace, so the search ends at the first match.
                                                             m_enabled = w.privateNetworking == true;
                                                             break;
                                                         }
                                                     }
                                                 } else if (!r.ok()) {
                                                     // The switch still shows off, but the card says why.
                                                     m_msg = SFNet::text(r.error(), QStringLiteral("failed"));
                                                 }
                                                 refresh();
                                                 emit changed();
                                             }, ErrorRule::ServiceConfig);
}

void SFPrivateNetCard::request(bool on)
{
    const QString name = m_workspace.name;
    Confirmation c;
    c.title = (on ? QStringLiteral("Turn on private networking for ") : QStringLiteral("Turn off private networking for "))
        + name + QStringLiteral("?");
    c.message = on ? QStringLiteral("Every service and database in this workspace joins the private network.")
                   : QStringLiteral("Services and databases in this workspace stop reaching each other at "
                                    "<slug>.internal.");
    c.confirm = on ? QStringLiteral("Turn on") : QStringLiteral("Turn off");
    // Only turning off is marked destructive, since it cuts connections that services may be
    // using.
    c.destructive = !on;
    Confirmer::confirm(this, c, this, [this, on] { toggle(on); });
}

void SFPrivateNetCard::toggle(bool on)
{
    m_busy = true;
    // The last outcome goes before the new request starts, so an old message can't be read as its
    // result.
    m_msg.reset();
    refresh();
    const ApiPath path = WorkspacePaths::network(m_workspace.slug);
    QPointer<SFPrivateNetCard> self(this);
    // The change runs to its end even when the tab goes; the card is only
    // touched while it is there.
    m_api.call<HttpReply>(path, QStringLiteral("POST"), QJsonObject{{"enabled", on}}, QCoreApplication::instance(),
                [self, on, path](const HttpResult& r) {
                    // The application is the request's context, so this handler can run after the
                    // card is gone, when self is null.
                    if (!self)
                        return;
                    // Every field of the reply is optional: an empty body reads as {}.
                    const Result<SFNetworkReply> reply =
                        r.ok() ? API::decodeBody<SFNetworkReply>(path, r.value().body, true)
                               : Result<SFNetworkReply>(r.error());
                    if (reply.ok()) {
                        // The server's answer wins over the request: after asking for on, a reply
                        // of false shows off, and a reply without the field shows on.
                        self->m_enabled = reply.value().privateNetworking.value_or(on);
                        self->m_msg = reply.value().message;
                    } else {
                        // m_enabled is left alone, so refresh() puts the switch back to the last
                        // known setting.
                        self->m_msg = SFNet::text(reply.error(), QStringLiteral("failed"));
                    }
                    // Cleared before refresh(), which hides the message while a change is running.
                    self->m_busy = false;
                    self->refresh();
                    emit self->changed();
                }, ErrorRule::ServiceConfig);
}

void SFPrivateNetCard::refresh()
{
    // Nothing at all until the setting has loaded.
    setVisible(m_enabled.has_value());
    m_switch->setOn(m_enabled.value_or(false));
    // Disabled while a change runs, so a second one can't be started from the switch.
    m_switch->setEnabled(!m_busy);
    m_spinner->setVisible(m_busy);
    m_applying->setVisible(m_busy);
    m_msgLabel->setText(m_msg.value_or(QString()));
    m_msgLabel->setVisible(m_msg.has_value() && !m_busy);
}
