/*
 * Shows which devices reach which others, and what each policy rule opens. The constructor builds
 * three stacked pages (loading, error, content) and the first show asks the model to load. From
 * then on control runs in a circle: the device picker and the Refresh and Verify buttons call the
 * model, its changed() signal runs render(), and render() fills the page again from the model's
 * state. The rows of both path tables and of the rule table are made later, as they are read, so
 * their makers hold copies of the data.
 */
#include "user/mesh/PGAccessPanel.h"
#include "kit/ShownText.h"

#include "core/mesh/MeshAccessModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/SwapWidget.h"
#include "user/mesh/MeshTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Starts without text; the constructor or render() sets it.
Label* caption(QWidget* parent)
{
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    Label* l = Label::plain(QString(), f, Theme::faint(), parent);
    l->setContentsMargins(14, 10, 14, 0);
    return l;
}

Label* emptyLine(const QString& text, QWidget* parent)
{
    Label* l = Label::plain(text, PGFont::system(12), Theme::faint(), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 18, 0, 18);
    return l;
}

// One end of a path: a device (its dot, name, tags or user) or an address.
MeshRowsModel::Cell end(const std::optional<PGAccessDevice>& d, const std::optional<QString>& address)
{
    // A known device wins over an address. With the name "nas", online and tagged "tag:a", the
    // text is "● nas  tag:a"; without tags but with the user "ana" it is "● nas  ana@". A device
    // whose state is not known gets the hollow mark, like one that is offline.
    if (d) {
        QString t = (d->online.value_or(false) ? QStringLiteral("● ") : QStringLiteral("○ ")) + d->name;
        const QList<QString> tags = d->tags.value_or(QList<QString>{});
        if (!tags.isEmpty())
            t += QStringLiteral("  ") + tags.join(QStringLiteral(" "));
        else if (d->user)
            t += QStringLiteral("  ") + *d->user + QLatin1Char('@');
        MeshRowsModel::Cell c{t, Theme::text()};
        c.size = 12.5;
        c.tip = t;
        // Copying gives the bare name, without the mark, the tags or the user.
        c.copy = d->name;
        return c;
    }
    // "*" is put into words, and a path with neither device nor address gives an empty cell.
    MeshRowsModel::Cell c{address == QStringLiteral("*") ? QStringLiteral("any address") : address.value_or(QString()),
                          Theme::alpha(Theme::text(), 0.85)};
    c.mono = true;
    return c;
}

// A path's row: from, the arrow, what it reaches, the ports and the rules
// it comes from.
MeshRowsModel::Row pathRow(const PGAccessPath& p, const QHash<QString, PGAccessDevice>& map)
{
    // The path holds only ids, so both ends are looked up in `map`. A source that is not found
    // leaves its cell blank; a destination that is not found falls back to the path's address in
    // end().
    const auto from = map.contains(p.from) ? std::optional<PGAccessDevice>(map.value(p.from)) : std::nullopt;
    const auto to = p.to && map.contains(*p.to) ? std::optional<PGAccessDevice>(map.value(*p.to)) : std::nullopt;
    MeshRowsModel::Cell fromCell = from ? end(from, std::nullopt) : MeshRowsModel::Cell{QString(), Theme::text()};
    MeshRowsModel::Cell arrow{QStringLiteral("→"), Theme::faint()};
    MeshRowsModel::Cell ports{MeshAccessModel::portsText(p), Theme::alpha(Theme::text(), 0.85)};
    ports.mono = true;
    ports.size = 11;
    QStringList names;
    for (const QString& r : p.rules)
        names << MeshAccessModel::ruleName(r);
    // Two rules "a" and "b" read "a, b", and a path limited to a user's own devices adds "  own
    // devices" after them.
    MeshRowsModel::Cell because{names.join(QStringLiteral(", "))
                                    + (p.selfOnly.value_or(false) ? QStringLiteral("  own devices") : QString()),
                                Theme::faint()};
    because.mono = true;
    because.size = 11;
    if (p.selfOnly.value_or(false))
        because.tip = QStringLiteral("autogroup:self");
    return MeshRowsModel::Row{fromCell, arrow, end(to, p.address), ports, because};
}

// The paths in `table`, each row made as it comes into view.
void setPathRows(MeshTable* table, const QList<PGAccessPath>& paths, const QHash<QString, PGAccessDevice>& map)
{
    // The maker runs long after this call returns, when the table reads a row, so it captures both
    // containers by value; references would dangle. No keys are given, so a reload compares the
    // rows place by place.
    table->setRows(int(paths.size()), [paths, map](int i) { return pathRow(paths.at(i), map); });
}

// A rule's row: its label, what it opens (and a worked-out rule's note),
// and what it comes to.
MeshRowsModel::Row ruleRow(const PGAccessRule& r)
{
    // The rule is put together twice: as text, which is what is read out and copied, and as
    // pieces, which are what is drawn. A change to one has to be made in the other too.
    MeshRowsModel::Cell label{MeshAccessModel::ruleLabel(r), Theme::faint()};
    label.mono = true;
    label.size = 11;
    // Sources "a" and "b", destination "c" and port "22" of a grant give "a, b → c · 22".
    QString text = r.src.join(QStringLiteral(", ")) + QStringLiteral(" → ") + r.dst.join(QStringLiteral(", "));
    // Ports are shown for a grant only; a rule of another kind leaves them out even if it has
    // some.
    const bool ports = r.kind == QStringLiteral("grant") && !r.ports.isEmpty();
    if (ports)
        text += QStringLiteral(" · ") + r.ports.join(QStringLiteral(", "));
    MeshRowsModel::Cell rule{text, Theme::alpha(Theme::text(), 0.9)};
    rule.mono = true;
    rule.size = 11;
    // The sources, the arrow (faint), the destinations and a grant's
    // ports (muted); under them a worked-out rule's note, small and faint.
    auto piece = [](const QString& t, const QFont& font, const QColor& color, int gap = 0) {
        TableCells::Cell c;
        c.lines = {TableCells::Line{t, font, color}};
        return MeshRowsModel::Piece{c, gap};
    };
    const QFont mono = PGFont::mono(11);
    // The gaps are 0 because the arrow and the dot bring their own spaces, which keeps the drawn
    // line equal to the text.
    rule.pieces = {piece(r.src.join(QStringLiteral(", ")), mono, Theme::alpha(Theme::text(), 0.9)),
                   piece(QStringLiteral(" → "), mono, Theme::faint()),
                   piece(r.dst.join(QStringLiteral(", ")), mono, Theme::alpha(Theme::text(), 0.9))};
    if (ports)
        rule.pieces << piece(QStringLiteral(" · ") + r.ports.join(QStringLiteral(", ")), mono, Theme::muted());
    // The note is shown only for a rule that was worked out, and an empty one adds no blank line.
    // `text` stays without it, so the tip below can still show the rule alone.
    if (r.evaluated && r.note && !r.note->isEmpty()) {
        rule.text += QStringLiteral("\n") + *r.note;
        rule.pieces << piece(*r.note, PGFont::system(11), Theme::faint(), 3);
        // Puts the note on its own line, where its gap of 3 px counts as the space above it.
        rule.pieces.last().newLine = true;
    }
    // A worked-out rule with a note has the note as its tip; the others have the whole rule, which
    // a narrow column may cut.
    rule.tip = r.evaluated && r.note ? *r.note : text;
    const QString outcome = MeshAccessModel::ruleOutcome(r);
    // A rule that was not worked out warns. One that was is muted when it opens at least one pair,
    // and fainter when it opens none or has no count.
    MeshRowsModel::Cell out{outcome, !r.evaluated ? Theme::warn()
                                     : (r.pairs && *r.pairs >= 1) ? Theme::muted()
                                                                  : Theme::faint()};
    out.size = 11;
    return MeshRowsModel::Row{label, rule, out};
}

MeshTable* pathTable(QWidget* parent)
{
    // The columns of width 0, "From" and "Reaches", stretch into what the fixed 314 px (24, 140
    // and 150) leave. The two heads without text belong to the arrow and keep the column count
    // equal to a path's five cells.
    auto* t = new MeshTable({QStringLiteral("From"), QString(), QStringLiteral("Reaches"), QStringLiteral("Ports"),
                             QStringLiteral("Because of")},
                            {0, 24, 0, 140, 150}, parent);
    ShownText::setAccessibleName(t, QStringLiteral("Paths"));
    return t;
}

} // namespace

// Builds the widgets of all the states at once; render() then shows, hides and fills them. Only
// the device picker is ever replaced. The model is a child of the panel and goes with it.
PGAccessPanel::PGAccessPanel(Session* session, QString slug, bool canAct, std::function<void()> onOpenPolicy,
                             QWidget* parent)
    : QWidget(parent), m_model(new MeshAccessModel(session, std::move(slug), this)), m_canAct(canAct)
{
    // The order of the pages matters: render() picks loading as index 0 and the error as index 1.
    m_stack = new QStackedLayout(this);
    auto* spin = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 16, {}, false, {}}, std::nullopt, this);
    m_stack->addWidget(spin);
    auto* bannerBox = new QWidget(this);
    auto* bv = new QVBoxLayout(bannerBox);
    bv->setContentsMargins(0, 0, 0, 0);
    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, bannerBox);
    bv->addWidget(m_banner);
    // Takes up the spare height, so the banner stays at the top of the page instead of being
    // stretched over it.
    bv->addStretch(1);
    m_stack->addWidget(bannerBox);

    m_content = new QWidget(this);
    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    m_paths = new PGPanel(QStringLiteral("Who can reach what"), QString(), m_content);
    auto* acc = new QWidget(m_paths);
    auto* ah = new QHBoxLayout(acc);
    ah->setContentsMargins(0, 0, 0, 0);
    ah->setSpacing(6);
    // Until devices are loaded the only choice is the empty id, which stands for all devices here,
    // in the model and in render().
    m_picker = new PGSelect({{QString(), QStringLiteral("Every device")}}, QString(), 200, acc);
    ShownText::setAccessibleName(m_picker, QStringLiteral("Device"));
    ah->addWidget(m_picker);
    connect(m_picker, &PGSelect::picked, this, [this](const QVariant& v) { m_model->setDevice(v.toString()); });
    auto* refresh = new PGButton(QStringLiteral("Refresh"), PGButton::Kind::Ghost, [this] { m_model->load(); }, acc);
    refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    ah->addWidget(refresh);
    // Without the right to act there is no button at all, so render() has to test `m_verify`
    // before using it.
    if (m_canAct) {
        m_verify = new PGButton(QStringLiteral("Verify"), PGButton::Kind::Ghost, [this] { m_model->run(); }, acc);
        m_verify->setSymbol(QStringLiteral("checkmark.shield"));
        m_verify->setToolTip(plainTip(QStringLiteral("Asks the network to confirm these paths. Nothing is changed.")));
        ah->addWidget(m_verify);
    }
    m_paths->setAccessory(acc);

    auto* body = new QWidget(m_paths);
    auto* pv = new QVBoxLayout(body);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    m_verifyBox = new QWidget(body);
    auto* vh = new QVBoxLayout(m_verifyBox);
    vh->setContentsMargins(14, 10, 14, 10);
    vh->setSpacing(3);
    m_verifyTitle = Label::plain(QString(), PGFont::system(12), Theme::ok(), m_verifyBox);
    m_verifyTitle->setWordWrap(true);
    vh->addWidget(m_verifyTitle);
    m_verifyDetail = Label::plain(QString(), PGFont::mono(11), Theme::alpha(Theme::bad(), 0.85), m_verifyBox);
    // Lets the network's message be selected and copied.
    m_verifyDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_verifyDetail->setWordWrap(true);
    vh->addWidget(m_verifyDetail);
    m_verifySelf = Label::plain(QString(), PGFont::system(11), Theme::muted(), m_verifyBox);
    m_verifySelf->setWordWrap(true);
    vh->addWidget(m_verifySelf);
    pv->addWidget(m_verifyBox);
    m_notWorkedBox = new QWidget(body);
    auto* nv = new QVBoxLayout(m_notWorkedBox);
    nv->setContentsMargins(14, 10, 14, 10);
    m_notWorked = Label::plain(QString(), PGFont::system(11), Theme::warn(), m_notWorkedBox);
    m_notWorked->setWordWrap(true);
    nv->addWidget(m_notWorked);
    nv->addWidget(new PGRule(m_notWorkedBox));
    pv->addWidget(m_notWorkedBox);
    m_fromCaption = caption(body);
    pv->addWidget(m_fromCaption);
    m_fromRows = pathTable(body);
    pv->addWidget(m_fromRows);
    m_fromEmpty = emptyLine(QString(), body);
    pv->addWidget(m_fromEmpty);
    m_toCaption = caption(body);
    m_toCaption->setText(QStringLiteral("REACHED BY"));
    pv->addWidget(m_toCaption);
    m_toRows = pathTable(body);
    pv->addWidget(m_toRows);
    m_toEmpty = emptyLine(QStringLiteral("Nothing reaches it."), body);
    pv->addWidget(m_toEmpty);
    m_paths->setContent(body);
    col->addWidget(m_paths);

    auto* rules = new PGPanel(QStringLiteral("Rules"), QStringLiteral("What each rule opens between devices now."), m_content);
    // The callback is copied into the button's handler because it is needed after the constructor
    // has returned. An empty one makes the button do nothing.
    rules->setAccessory(new PGButton(QStringLiteral("Open the policy"), PGButton::Kind::Ghost, [onOpenPolicy] {
        if (onOpenPolicy)
            onOpenPolicy();
    }, rules));
    auto* rbody = new QWidget(rules);
    auto* rv = new QVBoxLayout(rbody);
    rv->setContentsMargins(0, 0, 0, 0);
    m_noRules = Label::plain(QStringLiteral("No rules yet. Add one on the Policy tab."), PGFont::system(12), Theme::muted(), rbody);
    m_noRules->setContentsMargins(14, 14, 14, 14);
    rv->addWidget(m_noRules);
    m_ruleRows = new MeshTable({QString(), QString(), QString()}, {84, 0, 150}, rbody);
    ShownText::setAccessibleName(m_ruleRows, QStringLiteral("Rules"));
    m_ruleRows->verticalHeader()->setDefaultSectionSize(40); // the rule, and a worked-out rule's note
    rv->addWidget(m_ruleRows);
    rules->setContent(rbody);
    col->addWidget(rules);
    col->addStretch(1);
    m_stack->addWidget(m_content);

    connect(m_model, &MeshAccessModel::changed, this, &PGAccessPanel::render);
    // No signal has come yet, so this first call puts the panel into its starting state.
    render();
}

void PGAccessPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads, so a panel that is never opened asks for nothing. Coming back to
    // it keeps what it has; Refresh loads again.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
}

// Runs on each change of the model and sets everything that depends on it, including what has to
// disappear, since an earlier run may have left any of these widgets shown.
void PGAccessPanel::render()
{
    const auto& data = m_model->data();
    // Data is looked at before the error, so a failed reload does not take away the content while
    // the model still holds some.
    if (!data) {
        m_stack->setCurrentIndex(m_model->error() ? 1 : 0);
        m_banner->setText(m_model->error().value_or(QString()));
        return;
    }
    m_stack->setCurrentWidget(m_content);
    const PGAccess& a = *data;
    const auto map = MeshAccessModel::deviceMap(a);
    m_paths->setSub(MeshAccessModel::header(a));

    QList<PGSelect::Option> options{{QString(), QStringLiteral("Every device")}};
    for (const PGAccessDevice& d : MeshAccessModel::approved(a))
        options.append({d.id, d.name});
    // The picker is left alone while its choices are the same, so a plain reload does not replace
    // the control a user may be in.
    if (options != m_picker->options()) {
        auto* fresh = new PGSelect(options, m_model->device(), 200, m_picker->parentWidget());
        ShownText::setAccessibleName(fresh, QStringLiteral("Device"));
        // The connection to picked() belonged to the old select, and so did its accessible name,
        // so both are made again for the new one. `m_picker` changes only after the swap, which
        // needs the old pointer.
        swapWidget(m_picker->parentWidget()->layout(), m_picker, fresh);
        m_picker = fresh;
        connect(m_picker, &PGSelect::picked, this, [this](const QVariant& v) { m_model->setDevice(v.toString()); });
    } else {
        m_picker->setValue(m_model->device());
    }
    if (m_verify) {
        // Disabled while a check runs, so that a second one cannot be started from here.
        m_verify->setEnabled(!m_model->isVerifying());
        m_verify->setBusy(m_model->isVerifying());
    }

    const auto& v = m_model->verify();
    // Before any check there is no result, and the whole box stays away.
    m_verifyBox->setVisible(v.has_value());
    if (v) {
        // The message moves with the outcome: after a check that agrees it is the title itself;
        // after one that does not, a fixed sentence takes the title and the message goes into the
        // detail below.
        m_verifyTitle->setText(v->ok ? v->message : QStringLiteral("The network disagrees with what is shown here."));
        Theme::setTextColor(m_verifyTitle, v->ok ? Theme::ok() : Theme::bad());
        m_verifyDetail->setVisible(!v->ok);
        m_verifyDetail->setText(v->message);
        const QString self = MeshAccessModel::selfOnlyLine(*v);
        m_verifySelf->setVisible(!self.isEmpty());
        m_verifySelf->setText(self);
    }
    const auto places = MeshAccessModel::notWorkedOut(a);
    m_notWorkedBox->setVisible(!places.isEmpty());
    // One line per place follows the heading, as "where: reason", so two places make three lines.
    // With none the text is still set, but its box is hidden.
    QStringList lines{QStringLiteral("⚠ Some of the policy isn't worked out here, so it may allow more than is shown:")};
    for (const auto& p : places)
        lines << p.where + QStringLiteral(": ") + p.reason;
    m_notWorked->setText(lines.join(QLatin1Char('\n')));

    const QString device = m_model->device();
    const QList<PGAccessPath> shown = MeshAccessModel::shownPaths(a, device);
    // For all devices one table holds every shown path. The second table and both captions are
    // hidden explicitly, as a device picked earlier may have left them visible.
    if (device.isEmpty()) {
        m_fromCaption->hide();
        m_toCaption->hide();
        m_toRows->hide();
        m_toEmpty->hide();
        setPathRows(m_fromRows, shown, map);
        m_fromRows->setVisible(!shown.isEmpty());
        // An empty list has two reasons, told apart here: there are no rules, or there are rules
        // that match nothing at present.
        m_fromEmpty->setText(a.rules.isEmpty() ? QStringLiteral("The policy has no rules yet, so no device reaches another.")
                                               : QStringLiteral("The rules allow nothing between the devices in the network now."));
        m_fromEmpty->setVisible(shown.isEmpty());
    } else {
        QList<PGAccessPath> from, to;
        // The two tests are independent. For device d, the paths d→a, b→d and d→d give d→a and d→d
        // in the first table, and b→d and d→d in the second.
        for (const PGAccessPath& p : shown) {
            if (p.from == device)
                from << p;
            if (p.to == device)
                to << p;
        }
        m_fromCaption->show();
        m_fromCaption->setText(map.value(device).name + QStringLiteral(" REACHES"));
        setPathRows(m_fromRows, from, map);
        m_fromRows->setVisible(!from.isEmpty());
        // Set again each time because the view of all devices puts its own sentence into this same
        // label.
        m_fromEmpty->setText(QStringLiteral("It reaches nothing."));
        m_fromEmpty->setVisible(from.isEmpty());
        m_toCaption->show();
        // Filled even when `to` is empty, which clears the rows of the device picked before.
        setPathRows(m_toRows, to, map);
        m_toRows->setVisible(!to.isEmpty());
        m_toEmpty->setVisible(to.isEmpty());
    }

    m_noRules->setVisible(a.rules.isEmpty());
    m_ruleRows->setVisible(!a.rules.isEmpty());
    // A copy for the row maker to keep: `a` refers to the model's data, which the next load may
    // replace while the table still has rows to make.
    const QList<PGAccessRule> rules = a.rules;
    m_ruleRows->setRows(int(rules.size()), [rules](int i) { return ruleRow(rules.at(i)); });
}
