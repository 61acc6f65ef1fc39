/*
 * Shows the devices of one network: those waiting for approval with a detail row for the chosen
 * one, and a searchable, filtered table of them all. The model holds the nodes, the tag decisions,
 * the busy flag and which dialog is open; the panel keeps only the filter, the search text and its
 * widgets. User actions go to the model, and its signals come back: `changed` to render(),
 * openChanged to the sheets, decisionChanged to the detail row. So a menu entry does not open a
 * sheet itself, it sets the model's open state and openChanged() follows.
 */
#include "user/mesh/PGDevicesPanel.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/PG.h"
#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/SwapWidget.h"
#include "user/mesh/MeshDeviceItems.h"
#include "user/mesh/MeshListView.h"
#include "user/mesh/PGDeviceSheets.h"
#include "user/mesh/PGLinkSignIn.h"
#include "user/mesh/PGPendingRow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

using Filter = MeshDeviceText::Filter;

namespace {
const QString Warn = QStringLiteral("exclamationmark.triangle.fill");
} // namespace

// m_model reads args.slug and args.canAct, so it has to be initialised before m_args, which moves
// args away. The order in which the class declares the two members decides this, not the order
// written here.
PGDevicesPanel::PGDevicesPanel(Session* session, Args args, QWidget* parent)
    : QWidget(parent), m_model(new MeshDevicesModel(session, args.slug, args.canAct, this)), m_args(std::move(args))
{
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(14);

    m_spinner = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 14, {}, false, {}}, std::nullopt, this);
    m_col->addWidget(m_spinner);

    m_content = new QWidget(this);
    auto* c = new QVBoxLayout(m_content);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(14);
    // Both banners are created once and empty; render() fills and shows them when the model has an
    // error or an isolation text.
    m_error = new PGBanner(QString(), Theme::bad(), Warn, std::nullopt, {}, m_content);
    c->addWidget(m_error);
    m_isolation = new PGBanner(QString(), Theme::bad(), Warn, MeshDeviceText::isolationTitle(), {}, m_content);
    c->addWidget(m_isolation);

    // Waiting for approval.
    m_waitingPanel = new PGPanel(QStringLiteral("Waiting for approval"), QString(), m_content);
    auto* refresh = new PGButton(QStringLiteral("Refresh"), PGButton::Kind::Ghost, [this] { m_model->load(); },
                                 m_waitingPanel);
    refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    m_waitingPanel->setAccessory(refresh);
    auto* waitingContent = new QWidget(m_waitingPanel);
    auto* wc = new QVBoxLayout(waitingContent);
    wc->setContentsMargins(0, 0, 0, 0);
    wc->setSpacing(0);
    Label* nothing = Label::plain(QStringLiteral("Devices that join with a key that needs approval wait here. They "
                                                  "stay cut off until someone approves them and gives them tags."),
                                   PGFont::system(12), Theme::muted(), waitingContent);
    nothing->setWordWrap(true);
    nothing->setContentsMargins(14, 14, 14, 14);
    m_waitingNone = nothing;
    wc->addWidget(nothing);
    auto* waitingBox = new QWidget(waitingContent);
    m_waitingBox = waitingBox;
    // Holds the list, the rule under it and, last, the detail row that renderPending() adds and
    // removes.
    m_waitingCol = new QVBoxLayout(waitingBox);
    m_waitingCol->setContentsMargins(0, 0, 0, 0);
    m_waitingCol->setSpacing(0);
    m_waitingItems = new MeshWaitingItems(this);
    // Rows of one height: the list may hold thousands, and measuring each
    // row's wrapped lines on arrival holds the window.
    m_waitingTable = new MeshListView(m_waitingItems, QStringLiteral("Devices waiting for approval"), 74, 4, waitingBox);
    m_waitingTable->horizontalHeader()->setStretchLastSection(true);
    m_waitingCol->addWidget(m_waitingTable);
    m_waitingCol->addWidget(new PGRule(waitingBox));
    wc->addWidget(waitingBox);
    m_waitingPanel->setContent(waitingContent);
    c->addWidget(m_waitingPanel);
    // Moving through the list with keys or mouse swaps the detail row below. The selection model
    // belongs to the view, so this connection needs the view to have its final one.
    connect(m_waitingTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { renderPending(); });

    // All devices.
    m_devicesPanel = new PGPanel(QStringLiteral("Devices"), QString(), m_content);
    auto* accessory = new QWidget(m_devicesPanel);
    auto* ah = new QHBoxLayout(accessory);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(8);
    m_search = new QLineEdit(accessory);
    PGField::apply(m_search, false, 28);
    m_search->setFixedWidth(210);
    ShownText::setPlaceholder(m_search, QStringLiteral("Name, tag, owner or address"));
    ShownText::setAccessibleName(m_search, QStringLiteral("Search devices"));
    // Typing and calls to setSearch() from code share this one path; setSearch() keeps the two
    // from chasing each other.
    connect(m_search, &QLineEdit::textChanged, this, &PGDevicesPanel::setSearch);
    ah->addWidget(m_search);
    // render() casts this widget's layout back to QHBoxLayout and inserts the filter at index 0,
    // left of the search field. Another kind of layout here would break that cast.
    m_devicesPanel->setAccessory(accessory);
    auto* devicesContent = new QWidget(m_devicesPanel);
    auto* dc = new QVBoxLayout(devicesContent);
    dc->setContentsMargins(0, 0, 0, 0);
    dc->setSpacing(0);
    m_empty = new QWidget(devicesContent);
    auto* ec = new QVBoxLayout(m_empty);
    ec->setContentsMargins(0, 26, 0, 26);
    ec->setSpacing(5);
    Label* e1 = Label::plain(QStringLiteral("No devices yet"), PGFont::system(13), Theme::text(), m_empty);
    Label* e2 = Label::plain(QStringLiteral("Create a key, then sign a device in with the free Tailscale app."),
                              PGFont::system(12), Theme::muted(), m_empty);
    e1->setAlignment(Qt::AlignCenter);
    e2->setAlignment(Qt::AlignCenter);
    ec->addWidget(e1);
    ec->addWidget(e2);
    if (m_args.canAct) {
        ec->addSpacing(8);
        auto* add = new PGButton(QStringLiteral("Add a device"), PGButton::Kind::Solid,
                                 [this] {
                                     // The callback is optional, so an unset one makes the click
                                     // do nothing instead of throwing std::bad_function_call.
                                     if (m_args.onAddDevice)
                                         m_args.onAddDevice();
                                 },
                                 m_empty);
        add->setSymbol(QStringLiteral("key"));
        ec->addWidget(add, 0, Qt::AlignHCenter);
    }
    dc->addWidget(m_empty);
    auto* tableBox = new QWidget(devicesContent);
    m_tableBox = tableBox;
    auto* tc = new QVBoxLayout(tableBox);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(0);
    m_items = new MeshDeviceItems(this);
    m_table = new MeshListView(m_items, QStringLiteral("Devices"), 52, 14, tableBox);
    m_table->setWidths({-1, -1, 160, 30, 140, 90, 40});
    tc->addWidget(m_table);
    m_noMatch = Label::plain(QStringLiteral("No devices match."), PGFont::system(12), Theme::faint(), tableBox);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setContentsMargins(0, 24, 0, 24);
    tc->addWidget(m_noMatch);
    dc->addWidget(tableBox);
    m_devicesPanel->setContent(devicesContent);
    c->addWidget(m_devicesPanel);
    // These two columns act as buttons: Copy arrives through cellAction, Actions through
    // menuRequested together with the point where the menu should open.
    m_table->setActionColumn(MeshDeviceItems::Copy);
    m_table->setActionColumn(MeshDeviceItems::Actions, ActionTable::Action::Menu);
    connect(m_table, &MeshListView::cellAction, this, [this](const QModelIndex& i) {
        if (i.column() == MeshDeviceItems::Copy)
            copyAddress(i.row());
    });
    connect(m_table, &MeshListView::menuRequested, this,
            [this](const QModelIndex& i, const QPoint& at) { openMenu(i.row(), at); });

    // Without canAct there is no link form, which is why render() tests m_link before passing it
    // the members.
    if (m_args.canAct) {
        m_link = new PGLinkSignIn(session, m_args.slug, [this] { m_model->load(); }, m_content);
        c->addWidget(m_link);
    }
    m_col->addWidget(m_content);

    connect(m_model, &MeshDevicesModel::changed, this, &PGDevicesPanel::render);
    // Opening, switching and closing a dialog all arrive here, whether a menu, the detail row or a
    // cancel button asked for it.
    connect(m_model, &MeshDevicesModel::openChanged, this, &PGDevicesPanel::openChanged);
    // A changed decision redraws only the detail row, and only if it shows that device. Other
    // devices need nothing, as renderPending() reads their decision when they are chosen.
    connect(m_model, &MeshDevicesModel::decisionChanged, this, [this](const QString& id) {
        if (m_pending && m_pending->nodeId() == id)
            m_pending->render(m_model->decision(id));
    });
    // Gives the first state: as long as the model has no nodes, this shows the spinner and hides
    // the rest.
    render();
}

void PGDevicesPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loading waits until the panel is first shown, so building it costs no request.
    m_model->start(); // once
}

bool PGDevicesPanel::isShowingContent() const { return m_model->nodes().has_value(); }

void PGDevicesPanel::setFilter(Filter filter)
{
    // The filter control does not exist until the first render() with nodes. A filter set earlier
    // is kept in m_filter and becomes the control's starting value.
    m_filter = filter;
    if (m_filterRow)
        m_filterRow->setValue(int(filter));
    renderTable();
}

void PGDevicesPanel::setSearch(const QString& q)
{
    m_q = q;
    // Setting the text emits textChanged, which calls setSearch() again; the comparison ends that
    // loop and leaves the cursor alone while the user types.
    if (m_search->text() != q)
        m_search->setText(q);
    renderTable();
}

// Brings the whole panel in line with the model. It can run at any time and often, so it keeps
// what the user is in the middle of: the chosen waiting device, the filter control and the open
// sheet are updated, and rebuilt only where they no longer fit.
void PGDevicesPanel::render()
{
    const bool loaded = m_model->nodes().has_value();
    m_spinner->setVisible(!loaded);
    m_content->setVisible(loaded);
    if (!loaded)
        return;
    const QList<PGMeshNode>& nodes = *m_model->nodes();
    m_error->setVisible(m_model->error().has_value());
    if (m_model->error())
        m_error->setText(*m_model->error());
    const std::optional<QString> iso = MeshDeviceText::isolationText(m_model->isolation());
    m_isolation->setVisible(iso.has_value());
    if (iso)
        m_isolation->setText(*iso);

    const QList<PGMeshNode> waiting = m_model->waiting();
    m_waitingPanel->setSub(MeshDeviceText::waitingSubtitle(int(waiting.size())));
    // The current device is remembered by id, and before setRows(), because afterwards the same
    // row number can mean another device.
    const QString keep = m_waitingTable->currentIndex().isValid()
                             ? m_waitingItems->node(m_waitingTable->currentIndex().row()).id
                             : QString();
    m_waitingItems->setRows(waiting, m_model->members());
    m_waitingNone->setVisible(waiting.isEmpty());
    m_waitingBox->setVisible(!waiting.isEmpty());
    // Finds the remembered device in the new list, else falls back to the first row. With A, B, C
    // waiting and C chosen, A leaving gives B, C: C matches at 1 and stays chosen. Had C left, no
    // id would match and row 0 would be taken.
    int row = 0;
    for (int i = 0; i < waiting.size(); ++i)
        if (waiting.at(i).id == keep)
            row = i;
    if (!waiting.isEmpty())
        m_waitingTable->setCurrentIndex(m_waitingItems->index(row, 0));
    // Called even if the selection has just done so: currentRowChanged is silent when the row
    // number stays the same, though the device, its decision or the tag options may have changed.
    // A second call for the same device only refreshes the row.
    renderPending();

    m_devicesPanel->setSub(MeshDeviceText::devicesSubtitle(nodes));
    const QString key = MeshDeviceText::waitingSegment(int(waiting.size()));
    // The label of the middle segment changes with the waiting devices, and the control takes its
    // labels when it is constructed, so a new label means a new control. With an unchanged label
    // the present one stays; a new one starts at m_filter, so the choice survives the swap.
    if (key != m_filterKey) {
        m_filterKey = key;
        auto* next = new PGSegmented({{int(Filter::All), QStringLiteral("All")},
                                      {int(Filter::Waiting), key},
                                      {int(Filter::Offline), QStringLiteral("Offline > 7 days")}},
                                     int(m_filter), m_devicesPanel->accessory());
        ShownText::setAccessibleName(next, QStringLiteral("Show devices"));
        // setFilter() redraws the table only and never reaches this block, so a click does not
        // replace the control that is still reporting it.
        connect(next, &PGSegmented::picked, this, [this](const QVariant& v) { setFilter(Filter(v.toInt())); });
        auto* ah = static_cast<QHBoxLayout*>(m_devicesPanel->accessory()->layout());
        if (m_filterRow) {
            swapWidget(ah, m_filterRow, next);
        } else {
            ah->insertWidget(0, next);
        }
        m_filterRow = next;
    }
    // Two kinds of empty: no devices at all shows m_empty in place of the table, while devices
    // that are all filtered out leave the table box in place, where renderTable() shows m_noMatch.
    m_empty->setVisible(nodes.isEmpty());
    m_tableBox->setVisible(!nodes.isEmpty());
    renderTable();
    if (m_link)
        m_link->setMembers(m_model->members());
    // The sheets do not watch the model, so the busy flag is passed on at each change. With no
    // sheet open, all three casts give null and nothing happens.
    if (auto* s = qobject_cast<PGTagsSheet*>(m_sheet))
        s->setBusy(m_model->busy());
    else if (auto* r = qobject_cast<PGRenameSheet*>(m_sheet))
        r->setBusy(m_model->busy());
    else if (auto* t = qobject_cast<PGTypeToConfirmSheet*>(m_sheet))
        t->setBusy(m_model->busy());
}

void PGDevicesPanel::renderTable()
{
    // The filter and the search can change before the first load; their values are stored already
    // and used once render() gets here.
    if (!m_model->nodes())
        return;
    const QList<PGMeshNode>& nodes = *m_model->nodes();
    // The current time goes in because one filter depends on how long a device has been offline,
    // so the same nodes can give other rows later.
    const QList<int> shown = MeshDeviceText::shownRows(nodes, m_filter, m_q, Timers::current()->now());
    m_items->setRows(nodes, shown, m_model->members(), m_model->pendingTag(), m_args.dnsSuffix, m_args.canAct);
    m_table->setVisible(!shown.isEmpty());
    m_noMatch->setVisible(shown.isEmpty());
}

// Makes the detail row fit the chosen waiting device: refreshed if it already shows that device,
// replaced if it shows another, removed if none is chosen. The row number is checked against
// rowCount() besides isValid(), so an index past the end of a shortened list counts as no choice.
void PGDevicesPanel::renderPending()
{
    const QModelIndex at = m_waitingTable->currentIndex();
    const std::optional<PGMeshNode> node =
        at.isValid() && at.row() < m_waitingItems->rowCount() ? std::optional(m_waitingItems->node(at.row()))
                                                               : std::nullopt;
    // The same device keeps its widget, so a refresh from the model does not take the row away
    // from under the user.
    if (m_pending && node && m_pending->nodeId() == node->id) {
        m_pending->setTagOptions(m_model->tagOptions());
        m_pending->render(m_model->decision(node->id));
        return;
    }
    if (m_pending) {
        m_waitingCol->removeWidget(m_pending);
        m_pending->hide();
        // Deleted later, because a button inside this row can be what led here, through the
        // model's signal. Clearing m_pending at once keeps decisionChanged from drawing into the
        // old row.
        m_pending->deleteLater();
        m_pending = nullptr;
    }
    if (!node)
        return;
    // A copy, as the callbacks below outlive this call and the list's rows can be replaced
    // meanwhile.
    const PGMeshNode n = *node;
    m_pending = new PGPendingRow(
        n, m_args.canAct, m_model->tagOptions(), m_model->decision(n.id),
        {[this, id = n.id](const QStringList& tags, bool noExpiry) { m_model->setDecision(id, tags, noExpiry); },
         [this, n] { m_model->approve(n); },
         [this, n] { m_model->setOpen(MeshDevicesModel::Open::Remove, n); }},
        m_waitingCol->parentWidget());
    m_waitingCol->addWidget(m_pending);
}

// Builds a new menu for each opening. It deletes itself when closed, so a caller must not keep the
// pointer after that. A waiting device gets neither "Edit tags" nor "Cut off": its tags are chosen
// in the detail row, and cutting off is what puts a device among the waiting.
QMenu* PGDevicesPanel::actionMenu(const PGMeshNode& n)
{
    auto* menu = new Menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool waiting = n.pending == true;
    // Makes the handler for one dialog; it holds its own copy of the node, since it runs long
    // after this function has returned.
    auto open = [this, n](MeshDevicesModel::Open o) { return [this, n, o] { m_model->setOpen(o, n); }; };
    if (!waiting)
        menu->addAction(QStringLiteral("Edit tags"), this, open(MeshDevicesModel::Open::Tags));
    // Offered only if the key has an expiry that PG::when() accepts. It is the one entry that acts
    // at once, with no dialog in between.
    if (PG::when(n.expiry))
        menu->addAction(QStringLiteral("Turn key expiry off"), this,
                        [this, n] { run(n, MeshDeviceAction::expiryOff(n)); });
    menu->addAction(QStringLiteral("Sign out"), this, open(MeshDevicesModel::Open::SignOut));
    menu->addAction(QStringLiteral("Rename"), this, open(MeshDevicesModel::Open::Rename));
    menu->addSeparator();
    if (!waiting)
        menu->addAction(QStringLiteral("Cut off"), this, open(MeshDevicesModel::Open::Quarantine));
    menu->addAction(QStringLiteral("Remove from network"), this, open(MeshDevicesModel::Open::Remove));
    return menu;
}

void PGDevicesPanel::openMenu(int row, const QPoint& globalPos)
{
    // An invalid index has row -1 and is dropped here, as is a row that has gone since the click.
    if (!m_args.canAct || row < 0 || row >= m_items->rowCount())
        return;
    // popup() returns at once, so the menu has to live on after this call and is left to delete
    // itself.
    actionMenu(m_items->node(row))->popup(globalPos);
}

void PGDevicesPanel::copyAddress(int row)
{
    // A device without an IPv4 address has nothing to copy; the click then leaves the clipboard
    // and the mark as they are.
    if (row < 0 || row >= m_items->rowCount() || !m_items->node(row).ipv4)
        return;
    const PGMeshNode& n = m_items->node(row);
    Clipboard::setText(*n.ipv4);
    m_items->setCopied(n.id);
    // The mark goes after the copy button's time; a later copy restarts it.
    const int copies = ++m_copies;
    Timers::current()->after(PGCopyButton::doneMs, this, [this, copies] {
        if (copies == m_copies)
            m_items->setCopied(QString());
    });
}

// The menu, the sheets and the confirmations all send their changes through here; only approval
// bypasses it.
void PGDevicesPanel::run(const PGMeshNode& node, const MeshDeviceAction& action, std::function<void()> finished)
{
    m_model->act(node, action, std::move(finished));
}

// Turns the model's open state into a dialog. The previous sheet goes first in every case, so a
// change to None simply closes it and two sheets never stand on top of each other. A case that
// builds a sheet sets m_sheet and breaks to the shared code below; a case that does not must
// return, since that code uses m_sheet.
void PGDevicesPanel::openChanged()
{
    if (m_sheet) {
        m_sheet->dismiss();
        m_sheet = nullptr;
    }
    if (m_model->open() == MeshDevicesModel::Open::None || !m_model->openFor())
        return;
    // Copied because the callbacks run later, when the model may have closed or moved on to
    // another device.
    const PGMeshNode n = *m_model->openFor();
    // Cancelling does not touch the sheet: it resets the model, whose openChanged then dismisses
    // the sheet above.
    auto close = [this] { m_model->close(); };
    switch (m_model->open()) {
    case MeshDevicesModel::Open::Tags:
        m_sheet = new PGTagsSheet(n, m_model->tagOptions(), m_model->pendingTag(), close,
                                  [this, n](const QStringList& tags) { run(n, MeshDeviceAction::saveTags(n, tags)); },
                                  this);
        break;
    case MeshDevicesModel::Open::Rename:
        m_sheet = new PGRenameSheet(n, m_args.dnsSuffix, close,
                                    [this, n](const QString& name) { run(n, MeshDeviceAction::rename(n, name)); }, this);
        break;
    case MeshDevicesModel::Open::Remove:
        m_sheet = new PGTypeToConfirmSheet(
            QStringLiteral("Remove ") + n.name + QLatin1Char('?'),
            QStringLiteral("The device leaves the network and has to be signed in again, with a new key, to come "
                           "back. This can't be undone."),
            n.name, QStringLiteral("Remove device"), close,
            [this, n](const QString& typed) { run(n, MeshDeviceAction::remove(n, typed)); }, this,
            &MeshDeviceText::confirms);
        break;
    case MeshDevicesModel::Open::SignOut:
        // Confirmer shows its own dialog, so m_sheet stays null and there is no busy flag to pass
        // on.
        Confirmer::confirm(this,
                           {QStringLiteral("Sign out ") + n.name + QLatin1Char('?'),
                            QStringLiteral("The device loses its connection to the network until someone signs it "
                                           "in again with a new key or link. It stays in the list."),
                            QStringLiteral("Sign out"), false},
                           this, [this, n] { run(n, MeshDeviceAction::signOut(n)); }, close);
        return;
    case MeshDevicesModel::Open::Quarantine:
        Confirmer::confirm(
            this,
            {QStringLiteral("Cut off ") + n.name + QLatin1Char('?'),
             QStringLiteral("The device is signed out right away and its tags are replaced by the waiting tag. Other "
                            "devices see it as offline and no traffic passes, whatever the policy says. It stays in "
                            "the list, under \"Waiting for approval\".\n\nTo let it back, approve it again; it then "
                            "has to sign in again. If it signs in with a reusable key that skips approval, Bremlo "
                            "cuts it off again and tells you."),
             QStringLiteral("Cut off"), true},
            this, [this, n] { run(n, MeshDeviceAction::quarantine(n)); }, close);
        return;
    case MeshDevicesModel::Open::None:
        return;
    }
    // A cancel reported by the sheet itself ends in the same place as its Cancel button, so the
    // model's open state cannot outlast the sheet.
    connect(m_sheet, &PGSheet::cancelRequested, m_model, &MeshDevicesModel::close);
    // Set before the sheet appears: render() passes the flag on only at the next change, so a
    // sheet opened during a running action would otherwise start unlocked.
    if (auto* s = qobject_cast<PGTagsSheet*>(m_sheet))
        s->setBusy(m_model->busy());
    else if (auto* r = qobject_cast<PGRenameSheet*>(m_sheet))
        r->setBusy(m_model->busy());
    else if (auto* t = qobject_cast<PGTypeToConfirmSheet*>(m_sheet))
        t->setBusy(m_model->busy());
    m_sheet->present();
}
