/*
 * Builds the section for the user's own servers once, with each of its blocks in place, and from
 * then on only shows, hides and refills them. The controls do not change the blocks themselves: a
 * click or an edit goes to the model, the model's changed signal calls render(), and render() sets
 * the section from the model's state. What is open, pending or masked is therefore kept in the
 * model and not in the widgets. The constructor first builds and connects, then renders, and loads
 * last.
 */
#include "user/servers/OwnNodesSection.h"

#include "core/Nav.h"
#include "core/PG.h"
#include "core/UserPane.h"
#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/feedback/LoadingRow.h"
#include "user/servers/FormField.h"
#include "user/servers/NodeList.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A block of the section's content followed by its rule.
QWidget* ruled(QWidget* content, QWidget* parent)
{
    // The rule sits in the same box as the content, so hiding the returned box hides both and
    // leaves no stray line between the remaining blocks.
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    content->setParent(box);
    col->addWidget(content);
    col->addWidget(new PGRule(box));
    return box;
}

} // namespace

// The model is a child of the section and lives as long as it does, which is why the buttons'
// callbacks use m_model without a check.
OwnNodesSection::OwnNodesSection(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_nav(nav), m_model(new OwnNodesModel(session, this))
{
    setObjectName(QStringLiteral("ownServers"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new PGPanel(QStringLiteral("Own servers"), QString(), this);
    outer->addWidget(m_panel);

    auto* accessory = new QWidget;
    auto* acc = new QHBoxLayout(accessory);
    acc->setContentsMargins(0, 0, 0, 0);
    acc->setSpacing(6);
    acc->addWidget(new PGIcon(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh"), [this] { m_model->load(); }));
    m_add = new PGButton(QStringLiteral("Add server"), PGButton::Kind::Solid, [this] { m_model->setAdding(true); });
    m_add->setSymbol(QStringLiteral("plus"));
    acc->addWidget(m_add);
    // Shared by the header button and the link in the empty state. The navigation is held by a
    // QPointer, so a click after it is gone does nothing.
    const auto toBilling = [this] {
        if (m_nav)
            m_nav->setUserPane(UserPane::billing);
    };
    m_addon = new PGButton(QStringLiteral("Get the add-on"), PGButton::Kind::Solid, toBilling);
    m_addon->setSymbol(QStringLiteral("plus"));
    acc->addWidget(m_addon);
    m_panel->setAccessory(accessory);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The add form.
    auto* form = new QWidget;
    auto* fr = new QHBoxLayout(form);
    fr->setContentsMargins(14, 10, 14, 10);
    fr->setSpacing(8);
    m_name = formField(QStringLiteral("Server name"), QStringLiteral("Name it \u2014 Hetzner AX41, office box, \u2026"), false, form);
    FieldText::setTooLong(m_name, FieldText::TooLong::Replace);
    // textEdited reports only what the user types, so a name that render() puts into the field
    // does not come back to the model as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_model->setName(FieldText::value(m_name)); });
    // Return asks like the button: nothing more while a request runs.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { m_model->startPairing(); });
    fr->addWidget(m_name, 1);
    m_continue = new PGButton(QStringLiteral("Continue"), PGButton::Kind::Solid, [this] { m_model->startPairing(); }, form);
    fr->addWidget(m_continue);
    fr->addWidget(new PGIcon(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Cancel"), [this] { m_model->setAdding(false); }, form));
    // m_form is the box around the form and its rule, not the form itself. The pairing and cleanup
    // panels are kept the same way.
    m_form = ruled(form, content);
    col->addWidget(m_form);

    // The pairing panel.
    auto* pairing = new QWidget;
    auto* pc = new QVBoxLayout(pairing);
    pc->setContentsMargins(14, 10, 14, 10);
    pc->setSpacing(8);
    Label* intro = Label::plain(QStringLiteral("Run this on the server as root. It installs the agent, connects it to your "
                                                "account and starts it under systemd."),
                                 PGFont::system(12), Theme::muted(), pairing);
    intro->setWordWrap(true);
    pc->addWidget(intro);
    // Starts empty, and render() gives it the command once the model has a pairing.
    m_code = new PGCode(QString(), std::nullopt, true, pairing);
    pc->addWidget(m_code);
    auto* wait = new QHBoxLayout;
    wait->setSpacing(8);
    wait->addWidget(new PGBusy(pairing));
    m_expiry = Label::plain(QString(), PGFont::system(11), Theme::muted(), pairing);
    wait->addWidget(m_expiry);
    // The flag is flipped in the model alone; render() then derives both the masked or full
    // command and this button's title from it, so the two cannot disagree.
    m_showCode = new PGButton(QStringLiteral("Show code"), PGButton::Kind::Quiet, [this] { m_model->setShowCode(!m_model->showCode()); }, pairing);
    wait->addWidget(m_showCode);
    wait->addStretch(1);
    wait->addWidget(new PGButton(QStringLiteral("Dismiss"), PGButton::Kind::Quiet, [this] { m_model->dismissPairing(); }, pairing));
    pc->addLayout(wait);
    m_pairingPanel = ruled(pairing, content);
    col->addWidget(m_pairingPanel);

    // The cleanup panel after a detach.
    auto* cleanup = new QWidget;
    auto* cc = new QVBoxLayout(cleanup);
    cc->setContentsMargins(14, 10, 14, 10);
    cc->setSpacing(8);
    m_cleanupText = Label::plain(QString(), PGFont::system(12), Theme::muted(), cleanup);
    m_cleanupText->setWordWrap(true);
    cc->addWidget(m_cleanupText);
    auto* cr = new QHBoxLayout;
    m_cleanupCode = new PGCode(QString(), std::nullopt, true, cleanup);
    cr->addWidget(m_cleanupCode, 1, Qt::AlignTop);
    // Aligned to the top like the command beside it, so the cross stays at the first line when the
    // command is taller than the icon.
    cr->addWidget(new PGIcon(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Dismiss"), [this] { m_model->dismissCleanup(); }, cleanup),
                  0, Qt::AlignTop);
    cc->addLayout(cr);
    m_cleanup = ruled(cleanup, content);
    col->addWidget(m_cleanup);

    // One label serves the whole section, whichever request failed. It stands below the panels and
    // above the list, and takes no room while there is no error.
    m_error = Label::plain(QString(), PGFont::system(11), Theme::bad(), content);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(14, 7, 14, 7);
    col->addWidget(m_error);

    m_spinner = new LoadingRow(LoadingRow::busy(QMargins(16, 16, 16, 16)), std::nullopt, content);
    col->addWidget(m_spinner);

    m_empty = new QWidget(content);
    auto* ec = new QVBoxLayout(m_empty);
    ec->setContentsMargins(0, 20, 0, 20);
    ec->setSpacing(5);
    auto* rack = new Label(m_empty);
    rack->setPixmap(Icons::pixmap(QStringLiteral("server.rack"), Theme::faint(), 16, devicePixelRatioF()));
    ec->addWidget(rack, 0, Qt::AlignHCenter);
    ec->addWidget(Label::plain(QStringLiteral("No servers connected yet."), PGFont::system(12), Theme::muted(), m_empty), 0,
                  Qt::AlignHCenter);
    ec->addWidget(Label::plain(QStringLiteral("Bring your own machine and deploy to it from here. You keep the hardware and its bill."),
                               PGFont::system(11), Theme::faint(), m_empty),
                  0, Qt::AlignHCenter);
    // A child of the empty state, so it appears only when that is visible and the add-on is
    // missing as well.
    m_addonLine = new QWidget(m_empty);
    auto* al = new QHBoxLayout(m_addonLine);
    al->setContentsMargins(0, 4, 0, 0);
    al->setSpacing(3);
    al->addWidget(Label::plain(QStringLiteral("Own servers are a separate add-on \u2014"), PGFont::system(11), Theme::muted(), m_addonLine));
    al->addWidget(new PGButton(QStringLiteral("add it in billing"), PGButton::Kind::Quiet, toBilling, m_addonLine));
    al->addWidget(Label::plain(QStringLiteral(". Your plan stays as it is."), PGFont::system(11), Theme::muted(), m_addonLine));
    ec->addWidget(m_addonLine, 0, Qt::AlignHCenter);
    col->addWidget(m_empty);

    // The list reads the same model, so render() passes it no data and only tells it to refresh.
    m_list = new NodeList(m_model, content);
    col->addWidget(m_list);
    m_panel->setContent(content);

    // Connected before load() is called, so a change reported during the call is not missed. The
    // render() in between is needed because the blocks have not been hidden yet: without it the
    // form, both panels, the spinner and the empty state would show together until the first
    // signal.
    connect(m_model, &OwnNodesModel::changed, this, [this] { render(); });
    render();
    m_model->load();
}

// Sets every block from the model's current state and depends on nothing from the previous call,
// so it can run after any change and any number of times.
void OwnNodesSection::render()
{
    const std::optional<PGPairing> pairing = m_model->pairing();
    m_panel->setSub(m_model->sub());
    // At most one of the two header buttons shows. An entitled user sees "Add server" unless the
    // form is open or a pairing waits; a user without the add-on sees "Get the add-on" instead.
    m_add->setVisible(!m_model->isAdding() && !pairing && m_model->isEntitled());
    m_addon->setVisible(!m_model->isEntitled());

    m_form->setVisible(m_model->isAdding());
    // Filled even while the form is hidden, so it opens with the model's name and not with an
    // earlier text.
    FieldText::show(m_name, m_model->name());
    m_continue->setBusy(m_model->isBusy());
    m_continue->setEnabled(!m_model->isBusy());

    m_pairingPanel->setVisible(pairing.has_value());
    // Without a pairing the old texts stay in the widgets, but their panel is hidden, and they are
    // replaced before it shows again.
    if (pairing) {
        m_code->setText(pairing->command);
        // The full command is set in both cases; only the shown text differs. No value means that
        // the command is shown as it is, otherwise the masked form takes its place.
        m_code->setShown(m_model->showCode() ? std::nullopt
                                             : std::optional<QString>(m_model->maskedCommand()));
        m_expiry->setText(QStringLiteral("Waiting for it to connect \u00B7 code expires ") + PG::time(pairing->expiresAt));
        m_showCode->setText(m_model->showCode() ? QStringLiteral("Hide code") : QStringLiteral("Show code"));
    }

    const auto cleanup = m_model->cleanup();
    m_cleanup->setVisible(cleanup.has_value());
    // The pair holds the detached server's name first and the command that removes the agent
    // second.
    if (cleanup) {
        m_cleanupText->setText(ShownText::held(cleanup->first)
                               + QStringLiteral(" is detached. Bremlo will not talk to it again, but the agent is still "
                                                "installed \u2014 run this on the machine to remove it:"));
        m_cleanupCode->setText(cleanup->second);
    }
    m_error->setVisible(m_model->error().has_value());
    m_error->setText(m_model->error().value_or(QString()));

    const bool loading = m_model->isLoading();
    // A waiting pairing counts as content: with no nodes and a pairing open, the install command
    // shows without "No servers connected yet." under it. While loading, an empty list says
    // nothing yet, so the spinner shows instead.
    const bool empty = !loading && m_model->nodes().isEmpty() && !pairing;
    m_spinner->setVisible(loading);
    m_empty->setVisible(empty);
    m_addonLine->setVisible(!m_model->isEntitled());
    // Hidden while loading even if the model still holds nodes, so the spinner and the rows never
    // stand together.
    m_list->setVisible(!loading && !m_model->nodes().isEmpty());
    // Runs for a hidden list too, so its rows are current when it appears.
    m_list->refresh();
}
