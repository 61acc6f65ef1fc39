/*
 * Shows who signs devices in to one network: waiting sign-ins to decide, members and former
 * members with their devices, network users without an account, and recent sign-ins. The model
 * holds the state: presses and menu choices go to it, and its changed signal runs render(), which
 * fills the widgets again. waitingRow and personRow turn one record into one table row; they run
 * when a row comes into view, so they work on captured copies. render() ends in renderDialogs(),
 * which matches sheets and questions to the model by id. Polling runs from showEvent to hideEvent.
 */
#include "user/mesh/PGPeoplePanel.h"
#include "kit/controls/Menu.h"
#include "kit/ShownText.h"

#include "core/PG.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/mesh/MeshPeopleModel.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/ThemeTone.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGCode.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/PGPanel.h"
#include "user/mesh/MeshTable.h"
#include "user/mesh/PGBlockSheet.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

Label* muted(const QString& text, QWidget* parent, qreal px = 12)
{
    Label* l = Label::plain(text, PGFont::system(px), Theme::muted(), parent);
    l->setWordWrap(true);
    return l;
}

using Piece = MeshRowsModel::Piece;

// Wraps one styled line of text as a table piece. The default gap of 4 suits words that belong
// together; callers pass 0 for the first piece of a cell.
Piece textPiece(const QString& text, const QFont& font, const QColor& color, int gap = 4)
{
    TableCells::Cell c;
    c.lines = {TableCells::Line{text, font, color}};
    return {c, gap};
}

// A button cell's label: the kit's spinner while it runs, else its symbol;
// then the word.
QList<Piece> buttonPieces(const QString& symbol, const QString& word, bool busy, const QColor& color, bool bold)
{
    // The mark has no text of its own: its empty line only carries the font and colour. The symbol
    // is set even while busy, but the kind decides which of the two is meant.
    TableCells::Cell mark;
    mark.kind = busy ? TableCells::Cell::Kind::Busy : TableCells::Cell::Kind::Symbol;
    mark.icon = symbol;
    mark.lines = {TableCells::Line{QString(), PGFont::system(12), color}};
    return {Piece{mark, 0}, textPiece(word, PGFont::system(12, bold ? QFont::DemiBold : QFont::Normal), color)};
}

// A device as its row shows and reads it: the slice of its name that can
// show (a row holds no more of a text than it shows; Ctrl+C copies the
// names whole).
QString deviceText(const PGPersonDevice& d)
{
    // A device with no signedIn value counts as signed out, the same reading personRow uses for
    // the strike-through. A device "phone" that is not signed in gives "phone signed out".
    return ShownText::held(d.name) + (d.signedIn.value_or(false) ? QString() : QStringLiteral(" signed out"));
}

QString deviceTip(const PGPersonDevice& d)
{
    QString t = ShownText::held(d.hostname.value_or(QString()));
    if (d.ipv4)
        t += QStringLiteral(" · ") + ShownText::held(*d.ipv4);
    if (d.lastSeen)
        t += QStringLiteral(" · seen ") + PG::full(d.lastSeen);
    return t;
}

// A waiting sign-in's row: who, when, then Refuse and Approve.
MeshRowsModel::Row waitingRow(const PGSignIn& s, const std::optional<QString>& busy, bool canAct)
{
    // The clock mark is only for the eye, so the copy text is set separately without it.
    MeshRowsModel::Cell who{QStringLiteral("◷  ") + PeopleText::who(s), Theme::text()};
    who.size = 12.5;
    who.copy = PeopleText::who(s);
    QString second = s.person && s.person->email ? *s.person->email : QString();
    second += QStringLiteral(" · asked ") + PG::rel(s.createdAt);
    if (s.expiresAt)
        second += QStringLiteral(" · gives up ") + PG::rel(s.expiresAt);
    MeshRowsModel::Cell when{second, Theme::muted()};
    when.size = 11;
    // Both buttons wait while any request runs; the one being decided
    // shows the spinner in place of its symbol.
    const bool refusing = busy == QStringLiteral("r") + s.id;
    // busy is one string for the whole model: "r" or "a" followed by the sign-in's id. For the id
    // "42", "a42" puts the spinner on Approve of that row alone, while the buttons of all rows
    // turn faint. An empty optional equals neither string, so nothing spins when no request runs.
    const bool approving = busy == QStringLiteral("a") + s.id;
    MeshRowsModel::Cell refuse{QStringLiteral("Refuse"), busy ? Theme::faint() : Theme::text()};
    refuse.pressable = canAct && !busy;
    MeshRowsModel::Cell approve{QStringLiteral("Approve"), busy ? Theme::faint() : Theme::ok()};
    approve.pressable = canAct && !busy;
    approve.bold = true;
    // Without the right to act both texts are emptied, but the cells stay in the row, so it keeps
    // its four columns.
    if (!canAct) {
        refuse.text.clear();
        approve.text.clear();
    } else {
        refuse.pieces = buttonPieces(QStringLiteral("xmark"), refuse.text, refusing, refuse.color, false);
        approve.pieces = buttonPieces(QStringLiteral("checkmark"), approve.text, approving, approve.color, true);
        // The spinner has no words, so the cell being decided gets a description that says it is
        // loading.
        if (refusing || approving)
            (refusing ? refuse : approve).description = QStringLiteral("Loading");
    }
    // The press handler tells Refuse from Approve by column number, so the order of these cells
    // must stay in step with WaitingActionColumn.
    return MeshRowsModel::Row{who, when, refuse, approve};
}

// A person's row: name (and e-mail), role, name in policies, devices,
// state and the "⋯" of the row's menu.
MeshRowsModel::Row personRow(const PGPerson& p, bool former, bool canAct)
{
    MeshRowsModel::Cell name{PeopleText::rowName(p), Theme::text()};
    name.size = 12.5;
    // The second line is built only when the person has both a name and an e-mail. Otherwise the
    // cell stays with the single text from PeopleText::rowName.
    if (p.name && p.email) {
        // The e-mail under the name, on a line of its own.
        name.pieces = {textPiece(name.text, PGFont::system(12.5), Theme::text(), 0),
                       textPiece(*p.email, PGFont::system(11), Theme::faint(), 1)};
        name.pieces.last().newLine = true;
        name.description = *p.email;
    }
    // For a former member the note about leaving takes the place of the role, even if the record
    // still has one.
    MeshRowsModel::Cell role = former ? MeshRowsModel::Cell{QStringLiteral("Left the workspace"), Theme::warn()}
                                      : MeshRowsModel::Cell{Text::capitalized(p.role.value_or(QString())), Theme::muted()};
    role.size = 11;
    // The name is shown with a trailing "@", so the mesh user "ana" reads "ana@". Monospace marks
    // a real name and is off for the placeholder text.
    MeshRowsModel::Cell policy = p.meshUser ? MeshRowsModel::Cell{*p.meshUser + QLatin1Char('@'), Theme::alpha(Theme::text(), 0.85)}
                                            : MeshRowsModel::Cell{QStringLiteral("Not in the network yet"), Theme::faint()};
    policy.mono = p.meshUser.has_value();
    policy.size = 11;
    // The same devices are collected in several forms. With "laptop" online and signed in, and
    // "phone" offline and signed out, the text is "● laptop   ○ phone signed out", the description
    // "laptop online, phone signed out offline", the spoken text "laptop, phone signed out" and
    // the copy "laptop, phone". The pieces draw the same facts with fonts and colours.
    QStringList devices;
    QStringList spokenDevices;
    QStringList deviceNames;
    QStringList names; // as written, what Ctrl+C copies
    QStringList tips;
    QList<Piece> pieces;
    bool anySignedIn = false;
    for (const PGPersonDevice& d : p.devices) {
        // Missing values count as offline and signed out, so a device is shown as connected only
        // when the record says so.
        const bool online = d.online.value_or(false);
        const bool signedIn = d.signedIn.value_or(false);
        const QString shown = deviceText(d);
        devices << (online ? QStringLiteral("● ") : QStringLiteral("○ ")) + shown;
        spokenDevices << shown + (online ? QStringLiteral(" online") : QStringLiteral(" offline"));
        deviceNames << shown;
        names << d.name;
        tips << ShownText::held(d.name) + QStringLiteral(": ") + deviceTip(d);
        // Remembers whether at least one device is still signed in; for a former member this
        // decides below whether "Signing out…" appears.
        anySignedIn = anySignedIn || signedIn;
        // Each device: its dot, its name (faint and struck through once
        // signed out) and "signed out" after it.
        pieces << textPiece(QStringLiteral("●"), PGFont::system(8), online ? Theme::ok() : Theme::grey(Theme::Grey::zinc600),
                            pieces.isEmpty() ? 0 : 8);
        // This font is local to the loop and hides the outer name cell; the strike-out applies to
        // this device's name only.
        QFont name = PGFont::system(12);
        name.setStrikeOut(!signedIn);
        pieces << textPiece(d.name, name, signedIn ? Theme::alpha(Theme::text(), 0.9) : Theme::faint());
        if (!signedIn)
            pieces << textPiece(QStringLiteral("signed out"), PGFont::system(10), Theme::faint());
    }
    MeshRowsModel::Cell dev{devices.isEmpty() ? QStringLiteral("No devices") : devices.join(QStringLiteral("   ")),
                            devices.isEmpty() ? Theme::faint() : Theme::alpha(Theme::text(), 0.9)};
    dev.pieces = pieces;
    dev.description = spokenDevices.join(QStringLiteral(", "));
    // Read without the dots between the names (the description says them).
    dev.spoken = deviceNames.join(QStringLiteral(", "));
    // The copy text is set only when there are devices, so the "No devices" placeholder is not
    // given as something to copy.
    if (!names.isEmpty())
        dev.copy = names.join(QStringLiteral(", "));
    dev.tip = tips.join(QLatin1Char('\n'));
    // The "Blocked" chip, or the former member's "Signing out…"; then
    // what the block has not done yet, in warn, wrapping.
    QStringList state;
    QList<Piece> statePieces;
    QString stateTip;
    // A block wins over the signing-out note: a blocked former member with a device still signed
    // in shows "Blocked" and not "Signing out…".
    if (p.blocked) {
        state << QStringLiteral("Blocked");
        Piece chip = textPiece(state.last(), PGChip::chipFont(false), Theme::bad(), 0);
        chip.cell.kind = TableCells::Cell::Kind::Tag;
        statePieces << chip;
        // With the reason "left early" the tip reads "left early · since" and then the full time;
        // without a reason it starts at "since".
        stateTip = (p.blocked->reason ? *p.blocked->reason + QStringLiteral(" · ") : QString()) + QStringLiteral("since ")
                   + PG::full(p.blocked->since);
    } else if (former && anySignedIn) {
        state << QStringLiteral("Signing out…");
        statePieces << textPiece(state.last(), PGFont::system(11), Theme::warn(), 0);
    }
    // Unfinished steps are added whatever was chosen above. The plain text joins both, as in
    // "Blocked · Not finished: …", while the pieces put the warning on a line of its own.
    const QStringList unfinished = p.unfinished();
    if (!unfinished.isEmpty()) {
        state << QStringLiteral("Not finished: ") + unfinished.join(QStringLiteral(", "));
        Piece warn = textPiece(state.last(), PGFont::system(11), Theme::warn(), 2);
        warn.newLine = true;
        warn.cell.lines.first().maxLines = 6; // read whole
        statePieces << warn;
    }
    MeshRowsModel::Cell st{state.join(QStringLiteral(" · ")), p.blocked ? Theme::bad() : Theme::warn()};
    st.size = 11;
    st.pieces = statePieces;
    st.tip = stateTip;
    // Without the right to act the last cell stays but is empty, has no menu and says nothing;
    // menuFor() makes the same check for requests that come another way.
    MeshRowsModel::Cell more{canAct ? QStringLiteral("⋯") : QString(), Theme::muted()};
    more.menu = canAct;
    more.tip = canAct ? QStringLiteral("Actions") : QString();
    more.spoken = canAct ? QStringLiteral("Actions for ") + PeopleText::rowName(p) : QString();
    return MeshRowsModel::Row{name, role, policy, dev, st, more};
}

} // namespace

// The model takes its slug from m_args because args has already been moved from. Members are
// initialised in the order of their declaration, so m_args must be declared before m_model.
PGPeoplePanel::PGPeoplePanel(Session* session, Args args, QWidget* parent)
    : QWidget(parent), m_session(session), m_args(std::move(args)), m_model(new MeshPeopleModel(session, m_args.slug, this))
{
    m_stack = new QStackedLayout(this);
    auto* spin = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 16, {}, false, {}}, std::nullopt, this);
    // The loading row has to be the first page, because render() goes back to it by index 0 while
    // there is no data.
    m_stack->addWidget(spin);

    m_body = new QWidget(this);
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    // The banner starts empty; render() fills, shows and hides it from the model's error.
    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, m_body);
    col->addWidget(m_banner);

    m_waiting = new PGPanel(QStringLiteral("Waiting to sign in"), QString(), m_body);
    auto* refresh = new PGButton(QStringLiteral("Refresh"), PGButton::Kind::Ghost, [this] { m_model->load(); }, m_waiting);
    refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    m_waiting->setAccessory(refresh);
    auto* wbody = new QWidget(m_waiting);
    auto* wv = new QVBoxLayout(wbody);
    wv->setContentsMargins(0, 0, 0, 0);
    m_nothing = muted(QStringLiteral("Nothing waiting."), wbody);
    m_nothing->setContentsMargins(14, 14, 14, 14);
    wv->addWidget(m_nothing);
    m_waitingRows = new MeshTable({QString(), QString(), QString(), QString()}, {0, 0, 100, 110}, wbody);
    ShownText::setAccessibleName(m_waitingRows, QStringLiteral("Waiting sign-ins"));
    wv->addWidget(m_waitingRows);
    m_waiting->setContent(wbody);
    // The list, the busy state and the right to act are read at the moment of the press, not when
    // the row was drawn. The row bound is needed because the list can have become shorter since
    // then. Any pressed column other than WaitingActionColumn approves.
    connect(m_waitingRows, &MeshTable::pressed, this, [this](int row, int column) {
        const QList<PGSignIn> waiting = m_model->waiting();
        if (row < waiting.size() && !m_model->busy() && m_args.canAct)
            m_model->decide(waiting.at(row), column == WaitingActionColumn ? QStringLiteral("reject") : QStringLiteral("approve"));
    });
    col->addWidget(m_waiting);

    auto* people = new PGPanel(QStringLiteral("People"),
                               QStringLiteral("Everyone in this workspace and the devices they signed in themselves. "
                                              "Tagged devices are on Devices."),
                               m_body);
    auto* pbody = new QWidget(people);
    auto* pv = new QVBoxLayout(pbody);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    m_peopleRows = new MeshTable({QStringLiteral("Person"), QStringLiteral("Role"), QStringLiteral("Name in policies"),
                                  QStringLiteral("Their devices"), QStringLiteral("State"), QString()},
                                 {0, 110, 140, 0, 150, 26}, pbody);
    ShownText::setAccessibleName(m_peopleRows, QStringLiteral("People"));
    m_peopleRows->setBaseRowHeight(40);
    pv->addWidget(m_peopleRows);
    // The "⋯" cell, a right click, the menu key: the row's menu, at the row
    // (from the keyboard) or at the pointer (a right click).
    connect(m_peopleRows, &ActionTable::menuRequested, this, [this](const QModelIndex& i, const QPoint& at) {
        // menuFor() returns null for a row without a person and for a user who may not act; then
        // nothing opens.
        if (QMenu* menu = menuFor(i.row()))
            menu->popup(at);
    });
    m_noOne = Label::plain(QStringLiteral("No one yet."), PGFont::system(12), Theme::faint(), pbody);
    m_noOne->setAlignment(Qt::AlignCenter);
    m_noOne->setContentsMargins(0, 18, 0, 18);
    pv->addWidget(m_noOne);
    m_unlinked = muted(QString(), pbody, 11);
    m_unlinked->setContentsMargins(14, 14, 14, 14);
    pv->addWidget(m_unlinked);
    people->setContent(pbody);
    col->addWidget(people);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    auto* help = new PGPanel(QStringLiteral("Signing in with Bremlo"),
                             QStringLiteral("People add their own laptops and phones without a key."), m_body);
    auto* hbody = new QWidget(help);
    auto* hv = new QVBoxLayout(hbody);
    hv->setContentsMargins(14, 14, 14, 14);
    hv->setSpacing(10);
    hv->addWidget(muted(QStringLiteral("On the device, run the command below (or, in the Tailscale app, change the server "
                                       "to this network and tap Log in). It shows a link; opening it asks the person to "
                                       "confirm with their Bremlo account, two-factor included, and the device joins as "
                                       "them."),
                        hbody));
    // The address goes into a command only when it is a plain http(s) URL;
    // anything else is shown alone, never inside a command to paste.
    if (const auto cmd = PeopleText::signInCommand(m_args.url)) {
        m_command = new PGCode(*cmd, std::nullopt, true, hbody);
        hv->addWidget(m_command);
    } else {
        // Exactly one of the two is made, the command or this label. The address stays selectable
        // so that it can still be copied by hand.
        m_addressOnly = Label::plain(m_args.url, PGFont::mono(11), Theme::alpha(Theme::text(), 0.85), hbody);
        m_addressOnly->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_addressOnly->setWordWrap(true);
        hv->addWidget(m_addressOnly);
    }
    m_helpNote = muted(QString(), hbody);
    hv->addWidget(m_helpNote);
    help->setContent(hbody);
    bottom->addWidget(help, 1, Qt::AlignTop);
    auto* recent = new PGPanel(QStringLiteral("Recent sign-ins"), QString(), m_body);
    auto* rbody = new QWidget(recent);
    auto* rv = new QVBoxLayout(rbody);
    rv->setContentsMargins(0, 0, 0, 0);
    m_noRecent = muted(QStringLiteral("None yet."), rbody);
    m_noRecent->setContentsMargins(14, 14, 14, 14);
    rv->addWidget(m_noRecent);
    m_recentRows = new MeshTable({QString(), QString(), QString()}, {0, 130, 64}, rbody);
    ShownText::setAccessibleName(m_recentRows, QStringLiteral("Recent sign-ins"));
    rv->addWidget(m_recentRows);
    recent->setContent(rbody);
    bottom->addWidget(recent, 1, Qt::AlignTop);
    col->addLayout(bottom);
    col->addStretch(1);
    m_stack->addWidget(m_body);

    // The model's signal is the only route to a later redraw, so a change of state has to go
    // through the model to be seen.
    connect(m_model, &MeshPeopleModel::changed, this, &PGPeoplePanel::render);
    // The session may be null; the panel then relies on polling and the Refresh button. A mesh
    // change reloads only while the panel is visible.
    if (m_session)
        connect(m_session, &Session::meshChanged, this, [this] {
            if (isVisible())
                m_model->load();
        });
    // Run once by hand, as the signal is only connected now: it picks the loading page or the data
    // page before the first change arrives.
    render();
}

// Polling is tied to visibility: this starts it and hideEvent() stops it, so the two calls must
// stay paired or a hidden panel would go on asking.
void PGPeoplePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->startPolling();
}

void PGPeoplePanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_model->stopPolling();
}

// Builds the action menu for a row of the People table, or returns null when there is nothing to
// act on. The menu is a child of the panel and deletes itself on closing, so the caller only pops
// it up and must not keep the pointer.
QMenu* PGPeoplePanel::menuFor(int row)
{
    if (!m_args.canAct || !m_model->data())
        return nullptr;
    const PGPeople& d = *m_model->data();
    const qsizetype n = d.people.size();
    // Members come first and former members follow, the same order render() gives the table. With
    // 3 members and 2 former ones, row 3 is former.at(0), row 4 is former.at(1) and row 5 is out
    // of range.
    if (row < 0 || row >= n + d.former.size())
        return nullptr;
    // A copy, because a poll may replace the model's lists while the menu is open; the chosen
    // action still opens for the person it was asked for.
    const PGPerson person = row < n ? d.people.at(row) : d.former.at(row - n);
    auto* menu = new Menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    using K = MeshPeopleModel::Kind;
    QPointer<MeshPeopleModel> model(m_model);
    auto add = [&](const QString& text, K kind) {
        menu->addAction(text, this, [model, kind, person] {
            if (model)
                model->open(kind, person);
        });
    };
    // The divider always stands between the first three kinds and the two
    // destructive ones, whichever of them the person gets.
    bool divided = false;
    // Adds the separator on the first call only, so a person who gets both Block and Remove sees
    // one divider, not two.
    auto divide = [&] {
        if (!divided)
            menu->addSeparator();
        divided = true;
    };
    // The model decides which actions this person gets, from the viewer's own id and ownership;
    // the switch only gives each one its words and kind.
    for (MeshPeopleModel::Item item : MeshPeopleModel::menu(person, m_args.meId, m_args.isOwner)) {
        switch (item) {
        case MeshPeopleModel::Item::Signout: add(QStringLiteral("Sign out their devices"), K::Signout); break;
        case MeshPeopleModel::Item::Finish: add(QStringLiteral("Finish the block"), K::Finish); break;
        case MeshPeopleModel::Item::Unblock: add(QStringLiteral("Lift the block"), K::Unblock); break;
        case MeshPeopleModel::Item::Block:
            divide();
            add(QStringLiteral("Block"), K::Block);
            break;
        case MeshPeopleModel::Item::Remove:
            divide();
            add(QStringLiteral("Remove their devices"), K::Remove);
            break;
        }
    }
    // Does nothing after Block or Remove; with neither of them it puts the divider at the end of
    // the menu.
    divide();
    return menu;
}

// Brings every widget in line with the model and can run at any time. Until the first data arrives
// it shows the loading page and returns, so the lists and dialogs below are touched only when
// there is data to read.
void PGPeoplePanel::render()
{
    const auto& data = m_model->data();
    if (!data) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_stack->setCurrentWidget(m_body);
    m_banner->setVisible(m_model->error().has_value());
    m_banner->setText(m_model->error().value_or(QString()));

    const QList<PGSignIn> waiting = m_model->waiting();
    // With approval on, the panel stays visible even when empty and says that nothing is waiting.
    // With approval off it appears only while a sign-in is waiting.
    m_waiting->setVisible(!waiting.isEmpty() || m_model->approval());
    m_waiting->setSub(PeopleText::waitingSub(waiting.size()));
    m_nothing->setVisible(waiting.isEmpty());
    m_waitingRows->setVisible(!waiting.isEmpty());
    const std::optional<QString> busy = m_model->busy();
    // Each list names its rows by their records: a poll of the same people
    // and sign-ins changes them in place (the keyboard's cell stays). The
    // rows are made as they come into view.
    QStringList wkeys;
    wkeys.reserve(waiting.size());
    bool deciding = false; // a sign-in's button shows the spinner
    for (const PGSignIn& s : waiting) {
        wkeys << s.id;
        deciding = deciding || (busy && (*busy == QStringLiteral("r") + s.id || *busy == QStringLiteral("a") + s.id));
    }
    const bool canAct = m_args.canAct;
    // The row maker captures copies of the list, the busy string and the right, because it is
    // called later, when the model may already hold other data. The last argument is true only
    // when one of these rows really draws a spinner, which needs canAct as well.
    m_waitingRows->setRows(
        int(waiting.size()), [waiting, busy, canAct](int i) { return waitingRow(waiting.at(i), busy, canAct); }, wkeys,
        canAct && deciding);

    // The keys must follow the order of the row maker: members, then former members. The prefix
    // keeps a user id that is in both lists from giving the same key twice, and someone who leaves
    // gets a new key instead of the old row.
    QStringList pkeys;
    pkeys.reserve(data->people.size() + data->former.size());
    for (const PGPerson& p : data->people)
        pkeys << QStringLiteral("member ") + p.userId;
    for (const PGPerson& p : data->former)
        pkeys << QStringLiteral("former ") + p.userId;
    const QList<PGPerson> people = data->people;
    const QList<PGPerson> former = data->former;
    m_peopleRows->setRows(
        int(pkeys.size()),
        [people, former, canAct](int i) {
            // Row numbers run on from members to former members, so the member count is taken off
            // for the second list; the flag tells personRow which kind it draws.
            return i < people.size() ? personRow(people.at(i), false, canAct)
                                     : personRow(former.at(i - people.size()), true, canAct);
        },
        pkeys);
    m_noOne->setVisible(data->people.isEmpty());
    QStringList unlinked;
    // Each entry is the user and the number of devices: "build" with two devices becomes "build
    // (2)".
    for (const PGPeople::Unlinked& u : data->unlinked)
        unlinked << u.meshUser + QStringLiteral(" (") + QString::number(u.devices.size()) + QLatin1Char(')');
    m_unlinked->setVisible(!unlinked.isEmpty());
    m_unlinked->setText(QStringLiteral("Network users made outside Bremlo (not a Bremlo account): ")
                        + unlinked.join(QStringLiteral(", ")) + QStringLiteral(". Bremlo lists them and never changes them."));

    m_helpNote->setText(QStringLiteral("Only people in this workspace can sign in; blocked people can't. ")
                        + (m_model->approval() ? QStringLiteral("Right now an admin approves each one.")
                                               : QStringLiteral("An admin can require approval for each one under Settings.")));

    const QList<PGSignIn> recent = m_model->recent();
    m_noRecent->setVisible(recent.isEmpty());
    m_recentRows->setVisible(!recent.isEmpty());
    // Unlike the two tables above, these rows are all built here and handed over as a list, keyed
    // by sign-in id.
    QList<MeshRowsModel::Row> rrows;
    QStringList rkeys;
    for (const PGSignIn& s : recent) {
        rkeys << s.id;
        MeshRowsModel::Cell who{PeopleText::who(s) + (s.device ? QStringLiteral(" · ") + s.device->name : QString()), Theme::text()};
        const PGMesh::Label l = PeopleText::status(s.status);
        MeshRowsModel::Cell chip{l.title, Theme::color(l.tone)};
        chip.size = 11;
        chip.bold = true;
        MeshRowsModel::Cell when{PG::rel(s.createdAt), Theme::muted()};
        when.size = 11;
        when.tip = PG::full(s.createdAt);
        rrows << MeshRowsModel::Row{who, chip, when};
    }
    m_recentRows->setRows(rrows, rkeys);
    renderDialogs();
}

// Makes the open dialogs match the model. It runs on each render with data, so it compares ids and
// acts only on a change; without that, every poll would open the dialog again and drop what was
// typed.
void PGPeoplePanel::renderDialogs()
{
    using K = MeshPeopleModel::Kind;
    const auto& sheet = m_model->sheet();
    // Dialog requests use the same busy slot as the sign-in buttons, under the fixed word
    // "dialog", so deciding a sign-in does not mark an open sheet as busy.
    const bool busy = m_model->busy() == QStringLiteral("dialog");
    // Entered when the model has no sheet or one with another id. The old sheet goes first, so at
    // most one of the two is held; with no sheet the remembered id returns to 0.
    if (!sheet || sheet->id != m_sheetId) {
        if (m_block)
            m_block->dismiss();
        if (m_remove)
            m_remove->dismiss();
        m_block = nullptr;
        m_remove = nullptr;
        m_sheetId = sheet ? sheet->id : 0;
        if (sheet) {
            // The callbacks keep their own copy of the dialog and a guarded pointer to the model,
            // since they can run after the model has dropped the sheet or is gone itself.
            const MeshPeopleModel::Dialog d = *sheet;
            QPointer<MeshPeopleModel> model(m_model);
            auto close = [model] {
                if (model)
                    model->closeSheet();
            };
            if (d.kind == K::Block) {
                m_block = new PGBlockSheet(d.person, close, [model, d](const QString& reason) {
                    if (model)
                        model->confirm(d, reason);
                }, this);
                m_block->present();
            } else {
                const qsizetype n = d.person.devices.size();
                Q_UNUSED(n);
                m_remove = new PGTypeToConfirmSheet(
                    QStringLiteral("Remove ") + PeopleText::name(d.person) + QStringLiteral("'s devices?"),
                    MeshPeopleModel::removeText(d.person), d.person.meshUser.value_or(QString()),
                    QStringLiteral("Remove devices"), close,
                    [model, d](const QString& typed) {
                        if (model)
                            model->confirm(d, typed);
                    },
                    this);
                m_remove->present();
            }
        }
    }
    // Set on every pass, also when the sheet did not change, because a request starts and ends
    // while the same sheet stays open.
    if (m_block)
        m_block->setBusy(busy);
    if (m_remove)
        m_remove->setBusy(busy);

    const auto& ask = m_model->ask();
    if (ask && ask->id != m_askId) {
        // The id is stored before the question is shown, so a render that runs while it is open
        // finds the same id and does not ask twice.
        m_askId = ask->id;
        const MeshPeopleModel::Dialog d = *ask;
        Confirmation c;
        c.title = MeshPeopleModel::askTitle(d);
        c.message = MeshPeopleModel::askText(d);
        c.confirm = MeshPeopleModel::askButton(d.kind);
        c.destructive = d.kind == K::Finish;
        QPointer<MeshPeopleModel> model(m_model);
        Confirmer::confirm(
            this, c, this,
            [model, d] {
                if (model)
                    model->confirm(d);
            },
            [model, d] {
                // Closes the question only if the model still holds this one. A late cancel of
                // question 4, when the model already asks question 5, leaves 5 open.
                if (model && model->ask() && model->ask()->id == d.id)
                    model->closeAsk();
            });
    } else if (!ask) {
        m_askId = 0;
    }
}
