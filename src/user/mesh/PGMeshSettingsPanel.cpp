/*
 * Shows a mesh network's settings as cards: facts, sign-in approval, usage and power on the left,
 * connection steps on the right. Two sources feed them. The status record, given at construction
 * and then through setStatus(), drives renderFacts() and renderPower(); the MeshSettingsModel
 * drives renderModel(), which ends in renderPower() too because the power button depends on the
 * model's busy action. The cards stay for the panel's life and refill() swaps their contents,
 * except for the approval check, which is built once and then updated. Actions go out through the
 * model or through the callbacks in Args.
 */
#include "user/mesh/PGMeshSettingsPanel.h"

#include "core/PG.h"
#include "core/billing/BillingFmt.h"
#include "core/mesh/MeshSettings.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/PGTH.h"
#include "user/mesh/PGConnectSteps.h"
#include "user/mesh/PGMeshStatusPill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Makes a padded widget with a vertical layout. The layout comes back through out, so callers can
// add to it without casting w->layout().
QWidget* column(QWidget* parent, int spacing, QVBoxLayout** out)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(14, 12, 14, 14);
    l->setSpacing(spacing);
    *out = l;
    return w;
}

// A fact row: the label in a 140 px column, the value beside it, a rule under.
void addRow(QVBoxLayout* col, const QString& label, QWidget* value)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(14, 8, 14, 8);
    h->setSpacing(0);
    Label* l = Label::plain(label, PGFont::system(12), Theme::muted(), row);
    l->setFixedWidth(140);
    // Keeps the label level with the first line when the value runs to several, as the status
    // reason and the waiting tag can.
    h->addWidget(l, 0, Qt::AlignTop);
    // Callers pass a value without a parent. From here the row owns it, and it is deleted with the
    // rest of the card.
    value->setParent(row);
    h->addWidget(value, 1);
    col->addWidget(row);
    col->addWidget(new PGRule);
}

// A time label: the relative time, or "Not yet"; the full date as help.
Label* ago(const std::optional<QString>& at)
{
    // The label has no parent; addRow() adopts it.
    Label* l = at ? Label::plain(PG::rel(at), PGFont::system(12), Theme::alpha(Theme::text(), 0.9), nullptr)
                   : Label::plain(QStringLiteral("Not yet"), PGFont::system(12), Theme::faint(), nullptr);
    l->setToolTip(plainTip(PG::full(at)));
    return l;
}

// A usage tile: its label in small capitals over the value. Both shorten
// with an ellipsis rather than widen the tile (a figure from the server may
// run to hundreds of digits).
QWidget* kpi(const QString& label, const QString& value)
{
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("usageTile"));
    Theme::setBackground(tile, Theme::surface());
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(4);
    auto* head = new PGTH(label, std::nullopt, false, tile);
    head->setMinimumWidth(0);
    // With the width hint ignored and no minimum, a long heading can't push its tile wider, so the
    // four usage tiles share the row evenly.
    head->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    v->addWidget(head);
    auto* figure = new ElideLabel(Qt::ElideRight, tile);
    figure->setObjectName(QStringLiteral("usageValue"));
    figure->setBaseFont(PGFont::system(16, QFont::DemiBold));
    figure->setFullText(value);
    Theme::setTextColor(figure, Theme::text());
    v->addWidget(figure);
    return tile;
}

// A panel's content that is rebuilt in place: the panel keeps one holder,
// and what it held goes with deleteLater, so a button that rebuilt its own
// panel while handling its click is never deleted under its feet.
QWidget* holder(PGPanel* panel)
{
    // The holder is made on first use and the same one is returned afterwards. renderFacts()
    // relies on that when it keeps the shown address as a property on it.
    if (!panel->content()) {
        auto* h = new QWidget(panel);
        auto* l = new QVBoxLayout(h);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        panel->setContent(h);
    }
    return panel->content();
}

// Replaces whatever the panel's holder contains with one fresh widget, which the holder then owns.
void refill(PGPanel* panel, QWidget* fresh)
{
    QWidget* h = holder(panel);
    QLayout* l = h->layout();
    // takeAt() hands the layout item over to the caller but does not touch the widget in it, so
    // the two are disposed of separately: the widget later, the item at once.
    while (QLayoutItem* item = l->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so without this the old content would still be
            // visible along with the new.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The fresh widget may have been made as a child of the panel itself, as column() does for its
    // callers here, so it is moved into the holder.
    fresh->setParent(h);
    l->addWidget(fresh);
}

} // namespace

// The model is built from m_args, so m_args has to be declared before m_model in the class:
// members are initialised in the order of their declaration, not of this list.
PGMeshSettingsPanel::PGMeshSettingsPanel(Session* session, Args args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)),
      m_model(new MeshSettingsModel(session, m_args.slug, m_args.canAdmin, m_args.onChanged, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* left = new QWidget(this);
    m_left = new QVBoxLayout(left);
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(14);
    row->addWidget(left, 1, Qt::AlignTop);

    m_facts = new PGPanel(QStringLiteral("Network"), {}, left);
    m_left->addWidget(m_facts);

    m_signIn = new PGPanel(QStringLiteral("Signing in with Bremlo"),
                           QStringLiteral("People sign their own devices in with their Bremlo account."), left);
    // Stays hidden until renderModel() finds that the user is an admin and the approval setting is
    // known.
    m_signIn->hide();
    m_left->addWidget(m_signIn);

    m_usage = new PGPanel(QStringLiteral("Usage"), QStringLiteral("Last 31 days"), left);
    // Set once from the role. renderModel() fills this card under the same condition, so it isn't
    // left visible and blank.
    m_usage->setVisible(m_args.canAdmin);
    m_left->addWidget(m_usage);
    // This stretch must remain the last item of the column, because renderPower() finds its place
    // by counting back from the end.
    m_left->addStretch(1);

    m_connect = new PGPanel(QStringLiteral("How to connect a device"),
                            QStringLiteral("Devices use the free Tailscale app, pointed at this network's address."),
                            this);
    row->addWidget(m_connect, 1, Qt::AlignTop);

    // Connected before load(), so no change is missed. The calls below draw what is already known,
    // and the model's data fills in when it arrives.
    connect(m_model, &MeshSettingsModel::changed, this, &PGMeshSettingsPanel::renderModel);
    renderFacts();
    renderPower();
    renderModel();
    m_model->load();
}

// Takes a newer record from the screen, which passes one on with each of its own redraws. An equal
// record is ignored, so a poll that brings nothing new doesn't rebuild the cards or lose a text
// selection. Approval and usage come from the model, so renderModel() isn't needed here.
void PGMeshSettingsPanel::setStatus(const PGMeshStatus& status)
{
    if (status == m_args.status)
        return;
    m_args.status = status;
    renderFacts();
    renderPower();
}

// Rebuilds the Network card from the record, then adjusts the connect card, which is replaced only
// when the address has changed.
void PGMeshSettingsPanel::renderFacts()
{
    const PGMeshStatus& s = m_args.status;
    const QString word = MeshSettingsText::word(s);
    QVBoxLayout* col = nullptr;
    auto* body = new QWidget;
    col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* address = new QWidget;
    auto* ah = new QHBoxLayout(address);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(6);
    Label* url = Label::plain(s.url.value_or(QString()), PGFont::mono(12), Theme::alpha(Theme::text(), 0.9), address);
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ah->addWidget(url);
    ah->addWidget(new PGCopyButton(s.url.value_or(QString()), std::nullopt, QStringLiteral("Copy"), address));
    ah->addStretch(1);
    addRow(col, QStringLiteral("Address"), address);

    addRow(col, QStringLiteral("Name"),
           Label::plain(s.label.value_or(QString()), PGFont::mono(12), Theme::alpha(Theme::text(), 0.9), nullptr));

    auto* status = new QWidget;
    auto* sh = new QHBoxLayout(status);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(8);
    sh->addWidget(new PGMeshStatusPill(word, s.statusReason, status));
    // A reason takes the remaining width so that it can wrap. Without one, the stretch holds the
    // pill at the left.
    if (s.statusReason)
        sh->addWidget(Label::wrapped(*s.statusReason, PGFont::system(12), Theme::muted(), status), 1);
    else
        sh->addStretch(1);
    addRow(col, QStringLiteral("Status"), status);

    auto* devices = new QWidget;
    auto* dh = new QHBoxLayout(devices);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->setSpacing(0);
    dh->addWidget(Label::plain(QString::number(s.devices.value_or(0)), PGFont::system(12),
                               Theme::alpha(Theme::text(), 0.9), devices));
    // Three devices with two pending read "3 · 2 waiting for approval". A count that is zero or
    // absent adds nothing, and passing this test also means that pending has a value to read
    // below.
    if (s.pending.value_or(0) >= 1)
        dh->addWidget(Label::plain(QStringLiteral(" · ") + QString::number(*s.pending)
                                       + QStringLiteral(" waiting for approval"),
                                   PGFont::system(12), Theme::warn(), devices));
    dh->addStretch(1);
    addRow(col, QStringLiteral("Devices"), devices);

    auto* tag = new QWidget;
    auto* tv = new QVBoxLayout(tag);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(3);
    // The alignment keeps the chip at its own width instead of stretching it across the column.
    tv->addWidget(new PGChip(s.pendingTag.value_or(QString()), Theme::warn(), true, tag), 0, Qt::AlignLeft);
    tv->addWidget(
        Label::wrapped(QStringLiteral("Devices waiting for approval carry this tag and reach nothing. Keep it in the "
                                      "policy's tagOwners and out of its rules."),
                       PGFont::system(11), Theme::muted(), tag));
    addRow(col, QStringLiteral("Waiting tag"), tag);

    addRow(col, QStringLiteral("Policy version"),
           Label::plain(QString::number(s.policyVersion.value_or(0)), PGFont::system(12),
                        Theme::alpha(Theme::text(), 0.9), nullptr));
    addRow(col, QStringLiteral("Last backup"), ago(s.lastBackupAt));
    addRow(col, QStringLiteral("Last checked"), ago(s.lastSyncAt));
    addRow(col, QStringLiteral("Last seen healthy"), ago(s.lastHealthyAt));
    addRow(col, QStringLiteral("Turned on"), ago(s.createdAt));
    refill(m_facts, body);

    // The connect card follows the status too: "Make a key" only while running.
    if (m_args.canAdmin && word == QLatin1String("running")) {
        // The button is made the first time it is needed and afterwards only shown or hidden, so
        // the card's accessory is set once.
        if (!m_makeKey) {
            m_makeKey = new PGButton(QStringLiteral("Make a key"), PGButton::Kind::Ghost, [this] {
                if (m_args.onAddDevice)
                    m_args.onAddDevice();
            });
            m_makeKey->setSymbol(QStringLiteral("key"));
            m_connect->setAccessory(m_makeKey);
        }
        m_makeKey->show();
    } else if (m_makeKey) {
        m_makeKey->hide();
    }
    // The address the card was built for is kept as a property on its holder. The test for missing
    // content is needed on the first pass: with no address, the unset property and the record
    // would both read as empty, and the card would never be filled.
    if (!m_connect->content() || m_connect->content()->property("url").toString() != s.url.value_or(QString())) {
        // refill() replaces what is inside the holder but not the holder itself, so the property
        // survives the refill below.
        holder(m_connect)->setProperty("url", s.url.value_or(QString()));
        QVBoxLayout* cc = nullptr;
        QWidget* c = column(m_connect, 12, &cc);
        cc->addWidget(new PGConnectSteps(s.url.value_or(QString()), std::nullopt, {}, c));
        cc->addWidget(
            Label::wrapped(QStringLiteral("Replace YOUR_KEY with a key from the Keys tab. For a person's own laptop or "
                                          "phone, leave the key out: the device shows a sign-in link, and opening it "
                                          "signs the device in with that person's Bremlo account."),
                           PGFont::system(11), Theme::muted(), c));
        refill(m_connect, c);
    }
}

// Brings the approval and usage cards in line with the model. It also runs once from the
// constructor, before load() is called, so it has to cope with values that aren't there yet.
void PGMeshSettingsPanel::renderModel()
{
    // Sign-in approval.
    const bool showSignIn = m_args.canAdmin && m_model->approval().has_value();
    m_signIn->setVisible(showSignIn);
    if (showSignIn) {
        // The check is built once and kept, so a change that arrives while it is being used
        // doesn't replace it.
        if (!m_check) {
            QVBoxLayout* col = nullptr;
            QWidget* body = column(m_signIn, 8, &col);
            m_check = new PGCheck(false, false, QStringLiteral("An admin approves each device first"),
                                  [this](bool wanted) { m_model->toggleApproval(wanted); }, body);
            col->addWidget(m_check);
            col->addWidget(
                Label::wrapped(QStringLiteral("Off: anyone in the workspace who isn't blocked can sign a device in by "
                                              "confirming with their account. On: the device waits, admins get a "
                                              "notification, and it joins once one of them approves it under People, "
                                              "within 15 minutes. The owner's own sign-ins never wait."),
                               PGFont::system(11), Theme::muted(), body));
            m_signIn->setContent(body);
        }
        // The box is set from the model on each change, so it shows the model's value and not
        // simply the last click. The false it was built with is overwritten here straight away.
        m_check->setChecked(*m_model->approval());
        // Disabled while a save is under way, so a second click can't start another one on top of
        // it.
        m_check->setEnabled(!m_model->isSavingApproval());
    }

    // Usage.
    if (m_args.canAdmin) {
        // Nothing in the usage card takes input, so it is simply rebuilt on each change, with a
        // line of text in place of the tiles when there is no usage.
        QVBoxLayout* col = nullptr;
        QWidget* body = column(m_usage, 10, &col);
        if (const auto& u = m_model->usage()) {
            auto* tiles = new QWidget(body);
            // The row is painted in the border colour and the tiles stand 1 px apart on top of it,
            // so the gaps show as thin dividing lines.
            Theme::setBackground(tiles, Theme::border());
            auto* grid = new QHBoxLayout(tiles);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(1);
            grid->addWidget(kpi(QStringLiteral("Network running"), MeshSettingsText::hours(u->serverMinutes)), 1);
            grid->addWidget(kpi(QStringLiteral("Device time"), MeshSettingsText::hours(u->deviceMinutes)), 1);
            grid->addWidget(kpi(QStringLiteral("Most devices"), QString::number(u->peakDevices)), 1);
            grid->addWidget(kpi(QStringLiteral("Charged"), BillingFmt::usd2(u->chargedUsd)), 1);
            col->addWidget(tiles);
            col->addWidget(new PGRule(body));
            col->addWidget(
                Label::wrapped(MeshSettingsText::billingNote(u->billing), PGFont::system(11), Theme::muted(), body));
        } else {
            col->addWidget(
                Label::wrapped(QStringLiteral("No usage recorded yet."), PGFont::system(12), Theme::muted(), body));
        }
        refill(m_usage, body);
    }
    // The busy action lives in the model, so the power button has to follow its changes as well as
    // those of the status.
    renderPower();
}

// Draws the owner's power card for the current status word; for anyone else the card is never
// created. A suspended network gets a link to billing, and other states that have a text get one
// button that runs an action.
void PGMeshSettingsPanel::renderPower()
{
    if (!m_args.isOwner)
        return;
    const QString word = MeshSettingsText::word(m_args.status);
    if (!m_power) {
        m_power = new PGPanel(QString(), {}, this);
        // On the first pass the column holds the facts, sign-in and usage cards and the stretch,
        // four items, so the card goes in at index 3, just above the stretch.
        m_left->insertWidget(m_left->count() - 1, m_power);
    }
    m_power->setTitle(MeshSettingsText::powerTitle(word));
    // refill() is about to delete the old button, so the pointer is cleared first. It stays null
    // in states that have no power button.
    m_powerButton = nullptr;
    QVBoxLayout* col = nullptr;
    QWidget* body = column(m_power, 10, &col);
    const std::optional<QString> t = MeshSettingsText::powerText(word, m_args.status.statusReason);
    const std::optional<QString>& busy = m_model->busy();
    // This state offers no action on the network itself, only the way to billing, so m_powerButton
    // stays null.
    if (word == QLatin1String("suspended")) {
        auto* line = new QWidget(body);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(Label::wrapped(*t, PGFont::system(12), Theme::muted(), line));
        auto* credit = new PGButton(QStringLiteral("Add credit"), PGButton::Kind::Quiet, [this] {
            if (m_args.onBilling)
                m_args.onBilling();
        }, line);
        QFont f = PGFont::system(12);
        f.setUnderline(true);
        credit->setFont(f);
        h->addWidget(credit);
        h->addStretch(1);
        col->addWidget(line);
    } else if (t) {
        // Without a text neither this line nor a button is added, and the card shows its title
        // alone.
        col->addWidget(Label::wrapped(*t, PGFont::system(12), Theme::muted(), body));
        PGButton* b = nullptr;
        if (word == QLatin1String("running") || word == QLatin1String("provisioning")) {
            b = new PGButton(QStringLiteral("Turn off"), PGButton::Kind::Danger, [this] { confirmOff(); }, body);
            b->setSymbol(QStringLiteral("poweroff"));
        } else if (word == QLatin1String("disabled")) {
            b = new PGButton(QStringLiteral("Resume"), PGButton::Kind::Solid,
                             [this] { m_model->run(QStringLiteral("resume")); }, body);
            b->setSymbol(QStringLiteral("power"));
            // Only the action this button starts makes it look busy. If "off" is in progress
            // instead, the button is merely disabled below.
            b->setBusy(busy == QStringLiteral("resume"));
        } else {
            // Reached for any other word that has a text. While the retry runs, the label itself
            // says that it can take a while.
            const bool retrying = busy == QStringLiteral("retry");
            b = new PGButton(retrying ? QStringLiteral("Starting… this can take a minute") : QStringLiteral("Try again"),
                             PGButton::Kind::Solid, [this] { m_model->run(QStringLiteral("retry")); }, body);
            b->setSymbol(QStringLiteral("arrow.counterclockwise"));
            b->setBusy(retrying);
        }
        // Any action in progress blocks the button, so a second one can't be started before the
        // first has finished.
        b->setEnabled(!busy.has_value());
        col->addWidget(b, 0, Qt::AlignLeft);
        m_powerButton = b;
    }
    refill(m_power, body);
}

// Asks before turning the network off. The action is handed to the Confirmer and isn't run from
// here. The word is read at the time of the click, so the message fits the latest record passed to
// setStatus().
void PGMeshSettingsPanel::confirmOff()
{
    const QString word = MeshSettingsText::word(m_args.status);
    Confirmer::confirm(this,
                       {QStringLiteral("Turn off Mesh?"), MeshSettingsText::confirmOffMessage(word),
                        QStringLiteral("Turn off"), true},
                       this, [this] { m_model->run(QStringLiteral("off")); });
}
