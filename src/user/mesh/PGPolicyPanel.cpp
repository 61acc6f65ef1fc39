/*
 * Builds the policy view and keeps it matched to a MeshPolicyModel: warnings about the live
 * version, an editor card, check results and a version history. Edits and clicks go into the
 * model, and its changed signal runs render(), which writes the model's state back into the
 * widgets. The main content is made by the first render() that finds a live policy; until then a
 * spinner or an error banner fills the stack. Sheets follow the model too: renderSheets() opens or
 * closes each one according to a flag or optional value held there, and a sheet that closes clears
 * that value.
 */
#include "user/mesh/PGPolicyPanel.h"
#include "kit/ShownText.h"

#include "core/PG.h"
#include "core/Session.h"
#include "core/mesh/MeshPolicyModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/ColorDot.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/feedback/PlainTip.h"
#include "kit/feedback/Spinner.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/PGSheet.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/feedback/LogBox.h"
#include "user/mesh/MeshTable.h"
#include "user/mesh/PGDiffView.h"
#include "user/mesh/PGPolicySource.h"
#include "user/mesh/PGRuleSheet.h"
#include "user/mesh/PGVersionSheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A check result wraps over as many lines as it takes, up to this many.
constexpr int ResultLines = 40;

// Word wrap lets these long notices take the width of the box they sit in, instead of forcing it
// to the width of one line.
Label* wrapped(const QString& text, qreal px, const QColor& c, QWidget* parent, QFont::Weight w = QFont::Normal)
{
    Label* l = Label::plain(text, PGFont::system(px, w), c, parent);
    l->setWordWrap(true);
    return l;
}

// A rounded box tinted with `tone`: the isolation and skipped-tests boxes.
QWidget* toneBox(const QColor& tone, double fill, double stroke, QWidget* parent, QVBoxLayout** col)
{
    // Fill and edge are the same tone at different strengths: 0.06 and 0.25 give a faint wash
    // inside a clearer outline.
    auto* box = new RoundedFrame(8, Theme::alpha(tone, fill), Theme::alpha(tone, stroke), parent);
    box->setObjectName(QStringLiteral("toneBox"));
    *col = new QVBoxLayout(box);
    (*col)->setContentsMargins(12, 12, 12, 12);
    (*col)->setSpacing(4);
    // The box owns the layout handed out through col. Callers add their rows to it and must not
    // delete it.
    return box;
}

Label* caps(const QString& text, QWidget* parent)
{
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    // The spacing is absolute, so each letter gets 0.9 px more whatever the font size, not a
    // percentage.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    return Label::plain(text.toUpper(), f, Theme::faint(), parent);
}

} // namespace

// Only the loading and error pages are made here. The content needs a live policy to show, so it
// is left to render().
PGPolicyPanel::PGPolicyPanel(Session* session, QString slug, bool canEdit, MeshPolicyModel* model,
                             std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent), m_session(session), m_slug(std::move(slug)), m_canEdit(canEdit), m_model(model),
      m_onSaved(std::move(onSaved))
{
    m_stack = new QStackedLayout(this);
    m_spinner = new LoadingRow(LoadingRow::Look{QMargins(20, 20, 20, 20), 16, {}, false, {}}, std::nullopt, this);
    // The spinner has to go in first and the banner second, because render() picks these two pages
    // by index, 0 and 1.
    m_stack->addWidget(m_spinner);
    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, this);
    auto* bannerBox = new QWidget(this);
    auto* bv = new QVBoxLayout(bannerBox);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->addWidget(m_banner);
    // The stretch takes up the spare height, so the banner stays at the top and isn't spread over
    // the page.
    bv->addStretch(1);
    m_stack->addWidget(bannerBox);
    // Handlers that change the model don't touch the other widgets themselves; they rely on this
    // signal to refresh them.
    connect(m_model, &MeshPolicyModel::changed, this, &PGPolicyPanel::render);
    // The model comes from outside and may hold a policy already, so the first state is drawn
    // without waiting for a signal.
    render();
}

// The policy is asked for each time the panel is shown, not when it is built, so a panel that is
// never shown asks for nothing.
void PGPolicyPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model)
        m_model->ensure(m_slug);
}

void PGPolicyPanel::saveNow()
{
    // The Save button stands for all the conditions. It doesn't exist before buildContent(), it
    // isn't visible for read-only users or while another page is up, and render() disables it when
    // nothing has changed or a save is running.
    if (!m_model || !m_save || !m_save->isVisible() || !m_save->isEnabled())
        return;
    // The false means tests that can't run are not skipped. If the model then asks about them, the
    // sheet from makeTestsSheet() can repeat the save with true.
    m_model->save(m_slug, false, m_onSaved);
}

// Makes the widgets and their handlers but mostly leaves out the values, which render() fills in
// straight after. Boxes that may have nothing to show are made as well, so render() can hide and
// show them without testing for null.
QWidget* PGPolicyPanel::buildContent()
{
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* left = new QWidget(content);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // The left column takes all the spare width, since the history beside it is fixed at 280. Top
    // alignment lets the two columns have different heights.
    row->addWidget(left, 1, Qt::AlignTop);

    // Isolation warning.
    QVBoxLayout* iso = nullptr;
    m_isolation = toneBox(Theme::bad(), 0.06, 0.25, left, &iso);
    iso->addWidget(wrapped(QStringLiteral("The live policy lets devices waiting for approval through"), 12, Theme::bad(),
                           m_isolation, QFont::DemiBold));
    iso->addWidget(wrapped(QStringLiteral("It was changed outside Bremlo. Fix these and save; until then, cutting a device "
                                          "off still works because it signs the device out."),
                           12, Theme::alpha(Theme::text(), 0.85), m_isolation));
    m_isolationRows = new MeshTable({QString()}, {0}, m_isolation);
    m_isolationRows->setMaxRows(8);
    ShownText::setAccessibleName(m_isolationRows, QStringLiteral("Isolation problems"));
    iso->addWidget(m_isolationRows);
    // The row number is looked up in the model's current report, not in the list the rows were
    // made from. That is why the bound and the line are tested again; a problem without a line
    // does nothing.
    connect(m_isolationRows, &MeshTable::pressed, this, [this](int r, int) {
        const auto& iso = m_model->live()->isolation;
        if (iso && iso->problems && r < iso->problems->size() && iso->problems->at(r).line)
            m_model->setReveal(int(*iso->problems->at(r).line));
    });
    col->addWidget(m_isolation);

    // Skipped tests of the live version.
    QVBoxLayout* sk = nullptr;
    m_skipped = toneBox(Theme::warn(), 0.06, 0.20, left, &sk);
    // The title starts empty because it names the live version and the number of skipped tests,
    // which render() supplies.
    m_skippedTitle = wrapped(QString(), 12, Theme::warn(), m_skipped, QFont::DemiBold);
    sk->addWidget(m_skippedTitle);
    sk->addWidget(wrapped(QStringLiteral("They name devices that weren't in the network when it was saved, so the rest of "
                                         "the policy went live without them."),
                          12, Theme::alpha(Theme::warn(), 0.8), m_skipped));
    // Every skipped test, one line each (each whole), selectable.
    m_skippedLines = new LogBox(LogBox::Look::lines(Theme::alpha(Theme::warn(), 0.8)), QString(), m_skipped);
    ShownText::setAccessibleName(m_skippedLines->view(), QStringLiteral("Skipped tests"));
    sk->addWidget(m_skippedLines);
    col->addWidget(m_skipped);

    // The editor card.
    m_card = new RoundedFrame(8, Theme::surface(), Theme::border(), left);
    m_card->setObjectName(QStringLiteral("policyCard"));
    auto* card = new QVBoxLayout(m_card);
    // The 1 px margin keeps the editor and the full-width rules from reaching the very edge of the
    // card.
    card->setContentsMargins(1, 1, 1, 1);
    card->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(14, 9, 14, 9);
    head->setSpacing(8);
    auto* icon = new Label(m_card);
    // The symbol is drawn for the pixel ratio the panel has when the content is built, which keeps
    // it sharp on dense screens.
    icon->setPixmap(Icons::pixmap(QStringLiteral("doc.text"), Theme::muted(), 12, devicePixelRatioF()));
    head->addWidget(icon);
    head->addWidget(Label::plain(QStringLiteral("Policy"), PGFont::system(13, QFont::DemiBold), Theme::text(), m_card));
    m_chip = new PGChip(QString(), Theme::muted(), true, m_card);
    head->addWidget(m_chip);
    // The state: a warn dot before "Unsaved changes" (drawn, so a screen
    // reader reads the words alone), or the saved time.
    auto* state = new QHBoxLayout;
    state->setSpacing(4);
    m_dirtyDot = new ColorDot(6, Theme::warn(), m_card);
    state->addWidget(m_dirtyDot, 0, Qt::AlignVCenter);
    m_state = Label::plain(QString(), PGFont::system(11), Theme::muted(), m_card);
    state->addWidget(m_state);
    head->addLayout(state);
    head->addStretch(1);
    // The click only sets a flag in the model; renderSheets() makes the sheet when it sees that
    // flag.
    m_addRule = new PGButton(QStringLiteral("Add a rule"), PGButton::Kind::Ghost, [this] { m_model->setRuleOpen(true); }, m_card);
    m_addRule->setSymbol(QStringLiteral("text.badge.plus"));
    m_discard = new PGButton(QStringLiteral("Discard changes"), PGButton::Kind::Ghost, [this] { m_model->discard(); }, m_card);
    m_discard->setSymbol(QStringLiteral("arrow.uturn.backward"));
    m_check = new PGButton(QStringLiteral("Check"), PGButton::Kind::Ghost, [this] { m_model->check(m_slug); }, m_card);
    m_check->setSymbol(QStringLiteral("checkmark.shield"));
    for (PGButton* b : {m_addRule, m_discard, m_check}) {
        // Read-only users get hidden buttons rather than none, so render() can set their state
        // without asking who is looking.
        b->setVisible(m_canEdit);
        head->addWidget(b);
    }
    card->addLayout(head);
    auto* tools = new QWidget(m_card);
    auto* th = new QHBoxLayout(tools);
    th->setContentsMargins(14, 0, 14, 9);
    th->setSpacing(8);
    m_note = new QLineEdit(tools);
    PGField::apply(m_note, false, 28);
    ShownText::setPlaceholder(m_note, QStringLiteral("What changed? (optional)"));
    ShownText::setAccessibleName(m_note, QStringLiteral("What changed? (optional)"));
    th->addWidget(m_note, 1);
    m_save = new PGButton(QStringLiteral("Save"), PGButton::Kind::Solid, [this] { saveNow(); }, tools);
    m_save->setSymbol(QStringLiteral("square.and.arrow.down"));
    m_save->setToolTip(plainTip(QStringLiteral("Save (Ctrl+S)")));
    th->addWidget(m_save);
    // Hiding this row also makes m_save not visible, and that is what stops saveNow() for
    // read-only users, even through the shortcut.
    tools->setVisible(m_canEdit);
    card->addWidget(tools);
    // The textEdited signal fires for the user's typing but not for setText(), so neither the
    // correction below nor the one in render() comes back here.
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model->setMessage(t);
        if (m_note->text() != m_model->message()) {
            m_note->setText(m_model->message()); // past the limit: the first 500 stay
        }
    });
    // Return in the note saves under the same two conditions that enable the Save button: there
    // are changes, and no save is running.
    connect(m_note, &QLineEdit::returnPressed, this, [this] {
        if (m_model->dirty() && !m_model->isSaving())
            m_model->save(m_slug, false, m_onSaved);
    });
    card->addWidget(new PGRule(m_card));
    if (!m_canEdit) {
        Label* ro = Label::plain(QStringLiteral("Read only. Admins of this workspace can change the policy."),
                                  PGFont::system(11), Theme::muted(), m_card);
        ro->setContentsMargins(14, 7, 14, 7);
        card->addWidget(ro);
        card->addWidget(new PGRule(m_card));
    }
    m_editor = new PGTextArea(m_card);
    ShownText::setAccessibleName(m_editor, QStringLiteral("Policy"));
    m_editor->setFixedHeight(440);
    m_editor->setFrameShape(QFrame::NoFrame);
    card->addWidget(m_editor);
    // Each edit hands the whole text to the model as the draft. Whether it counts as changed is
    // then asked of the model, not worked out here.
    connect(m_editor, &PGTextArea::textEdited, this, [this](const QString& t) { m_model->setDraft(t); });
    // Ctrl+S saves only from inside the editor card, and only while Save
    // is shown and enabled.
    m_saveKey = new QShortcut(QKeySequence::Save, m_card, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(m_saveKey, &QShortcut::activated, this, &PGPolicyPanel::saveNow);
    col->addWidget(m_card);

    m_results = new PGPanel(QStringLiteral("Check results"), QString(), left);
    m_resultRows = new MeshTable({QString(), QString()}, {0, 90}, m_results);
    m_resultRows->setMaxRows(12);
    ShownText::setAccessibleName(m_resultRows, QStringLiteral("Check results"));
    m_results->setContent(m_resultRows);
    connect(m_resultRows, &MeshTable::pressed, this, [this](int r, int) {
        // Rows are numbered with the problems first and the tests after them, in the same order as
        // render() lays them out. With 2 problems and 3 tests, row 3 is test 3 - 2 = 1, the second
        // one. Change both places together.
        const auto& problems = m_model->problems();
        const auto& tests = m_model->tests();
        if (r < problems.size()) {
            if (problems.at(r).line)
                m_model->setReveal(int(*problems.at(r).line));
        } else if (r - problems.size() < tests.size() && tests.at(r - problems.size()).line) {
            m_model->setReveal(int(*tests.at(r - problems.size()).line));
        }
    });
    col->addWidget(m_results);
    col->addStretch(1);

    m_history = new PGPanel(QStringLiteral("History"), QString(), content);
    m_history->setFixedWidth(280);
    auto* hist = new QWidget(m_history);
    auto* hv = new QVBoxLayout(hist);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(0);
    m_noVersions = Label::plain(QStringLiteral("No versions yet."), PGFont::system(12), Theme::muted(), hist);
    m_noVersions->setContentsMargins(14, 14, 14, 14);
    hv->addWidget(m_noVersions);
    m_historyRows = new MeshTable({QString()}, {0}, hist);
    m_historyRows->setMaxRows(11); // 520 pt, then it scrolls
    m_historyRows->setBaseRowHeight(34); // one line; a row grows to its three
    ShownText::setAccessibleName(m_historyRows, QStringLiteral("Versions"));
    hv->addWidget(m_historyRows);
    m_history->setContent(hist);
    // Choosing a version only records its number in the model; renderSheets() opens the sheet for
    // it. The bound is tested because the list is read again at the time of the press.
    connect(m_historyRows, &MeshTable::pressed, this, [this](int r, int) {
        if (r < m_model->versions().size())
            m_model->setViewing(m_model->versions().at(r).version);
    });
    row->addWidget(m_history, 0, Qt::AlignTop);
    return content;
}

// Safe to run as often as the model changes: it sets every value from the model and keeps nothing
// of its own between runs, apart from the content page it makes once.
void PGPolicyPanel::render()
{
    if (!m_model)
        return;
    const auto& live = m_model->live();
    if (!live) {
        // A load error matters here only while there is no live policy: page 1 shows the error and
        // page 0 the spinner. With a live policy the content is shown and the error isn't read.
        m_stack->setCurrentIndex(m_model->loadError() ? 1 : 0);
        if (m_model->loadError())
            m_banner->setText(*m_model->loadError());
        // The sheets are brought up to date even without a live policy, so the rule and version
        // sheets, which need one, are closed.
        renderSheets();
        return;
    }
    // Built once and kept, because making it again would lose the caret, the undo history and the
    // scroll positions.
    if (!m_content) {
        m_content = buildContent();
        m_stack->addWidget(m_content);
    }
    m_stack->setCurrentWidget(m_content);

    // Isolation.
    const bool isoBad = live->isolation && !live->isolation->ok;
    // A missing report counts as no problem, so the box shows only when a report is there and says
    // it isn't ok.
    m_isolation->setVisible(isoBad);
    if (isoBad) {
        // The row maker below keeps its own copy of the list, as it can be called after this
        // function has returned. A failed report without a list becomes an empty one.
        const QList<PGIsolation::P> problems = live->isolation->problems.value_or(QList<PGIsolation::P>{});
        m_isolationRows->setRows(int(problems.size()), [problems](int i) {
            const PGIsolation::P& p = problems.at(i);
            MeshRowsModel::Cell c{p.message + (p.line ? QStringLiteral(" (line ") + QString::number(*p.line) + QLatin1Char(')')
                                                      : QString()),
                                  Theme::alpha(Theme::bad(), p.line ? 0.85 : 0.5)};
            c.size = 11;
            c.pressable = p.line.has_value();
            return MeshRowsModel::Row{c};
        });
        // With no problems listed, the box keeps its two notices and drops the empty table.
        m_isolationRows->setVisible(!problems.isEmpty());
    }
    // Skipped tests.
    const qsizetype skipped = live->skippedTests ? live->skippedTests->size() : 0;
    // A missing list and an empty one both count as 0 and hide the box.
    m_skipped->setVisible(skipped > 0);
    if (skipped > 0) {
        m_skippedTitle->setText(PolicyText::skippedTitle(live->version, skipped));
        QStringList lines;
        for (const PGMeshTest& t : *live->skippedTests)
            lines << PolicyText::skippedLine(t);
        m_skippedLines->setText(lines.join(QLatin1Char('\n')));
    }

    // Header.
    const bool dirty = m_model->dirty();
    const bool saving = m_model->isSaving();
    m_chip->setText(QStringLiteral("v") + QString::number(live->version));
    // The tip gives the full time of saving, while the label beside the chip gives the relative
    // one. Without a saved time the tip is empty.
    m_chip->setToolTip(plainTip(live->savedAt ? QStringLiteral("Saved ") + PG::full(live->savedAt) : QString()));
    m_dirtyDot->setVisible(dirty);
    if (dirty) {
        m_state->setText(QStringLiteral("Unsaved changes"));
        Theme::setTextColor(m_state, Theme::warn());
    } else {
        m_state->setText(live->savedAt ? QStringLiteral("Saved ") + PG::rel(live->savedAt) : QString());
        Theme::setTextColor(m_state, Theme::muted());
    }
    // The rule sheet is given the live content, not the draft, so it is offered only when there
    // are no unsaved changes and no save is running.
    m_addRule->setEnabled(!dirty && !saving);
    m_addRule->setToolTip(plainTip(dirty ? QStringLiteral("Save or discard your changes first")
                                : QStringLiteral("Who may reach what, without editing the file")));
    m_discard->setEnabled(dirty && !saving);
    // Unlike Save and Discard, a check doesn't need unsaved changes: the text can be checked as it
    // stands, as long as no other check or save is running.
    m_check->setEnabled(!m_model->isChecking() && !saving);
    m_check->setBusy(m_model->isChecking());
    m_save->setEnabled(dirty && !saving);
    m_save->setBusy(saving);
    // Setting the text moves the cursor to the end, so it is done only when the model's note
    // really differs, such as after it has been cleared.
    if (m_note->text() != m_model->message())
        m_note->setText(m_model->message());

    // The editor: the text only when it differs, so the caret and the undo
    // history stay.
    PGTextArea::Value v;
    v.text = m_model->draft();
    v.mono = true;
    v.editable = m_canEdit;
    v.reveal = m_model->reveal();
    // Lines from tests are marked as warnings and lines from problems as errors. A line named by
    // both is put in both sets; results without a line mark nothing.
    for (const PGMeshTest& t : m_model->tests())
        if (t.line)
            v.warnLines.insert(int(*t.line));
    for (const PGMeshProblem& p : m_model->problems())
        if (p.line)
            v.errorLines.insert(int(*p.line));
    m_editor->render(v);

    // Results.
    const auto& problems = m_model->problems();
    const auto& tests = m_model->tests();
    // A check that finds nothing leaves both lists empty, so checkedOk() also keeps the panel
    // visible; its title and subtitle then carry the good news.
    m_results->setVisible(!problems.isEmpty() || !tests.isEmpty() || m_model->checkedOk());
    m_results->setTitle(m_model->checkedOk() ? QStringLiteral("No problems found") : QStringLiteral("Check results"));
    m_results->setSub(m_model->checkedOk() ? QStringLiteral("Saving this would go live as it is.")
                                           : PolicyText::resultsSub(problems.size(), tests.size()));
    // A row: the symbol in its tone, then the text, wrapped over as many
    // lines as it takes; the line tag in its own column.
    auto resultRow = [](const QString& symbol, const QColor& tone, const QString& text,
                        const std::optional<qint64>& line, const std::optional<qint64>& column) {
        TableCells::Cell mark;
        mark.kind = TableCells::Cell::Kind::Symbol;
        mark.icon = symbol;
        mark.lines = {TableCells::Line{QString(), PGFont::system(11), tone}};
        TableCells::Cell said;
        said.lines = {TableCells::Line{text, PGFont::system(12), Theme::alpha(Theme::text(), 0.9), ResultLines}};
        MeshRowsModel::Cell msg{text, Theme::alpha(Theme::text(), 0.9)};
        // The symbol and the text are two pieces of one cell, with a gap of 8 between them, so
        // wrapped text stays in the first column beside its mark.
        msg.pieces = {MeshRowsModel::Piece{mark, 0}, MeshRowsModel::Piece{said, 8}};
        msg.pressable = line.has_value();
        MeshRowsModel::Cell tag{PolicyText::lineTag(line, column), Theme::faint()};
        tag.mono = true;
        tag.size = 11;
        // Both cells can be pressed when there is a line, because the press handler looks at the
        // row and ignores the column.
        tag.pressable = line.has_value();
        return MeshRowsModel::Row{msg, tag};
    };
    // The problems, then the tests; each row made as it comes into view.
    m_resultRows->setRows(int(problems.size() + tests.size()), [problems, tests, resultRow](int i) {
        // The lists are captured by value, so the row count and the rows come from the same state
        // even if the model changes before a row is drawn.
        if (i < problems.size()) {
            const PGMeshProblem& p = problems.at(i);
            return resultRow(QStringLiteral("exclamationmark.circle"), Theme::bad(), p.message, p.line, p.column);
        }
        const PGMeshTest& t = tests.at(i - problems.size());
        return resultRow(QStringLiteral("exclamationmark.triangle"), Theme::warn(), PolicyText::testRow(t), t.line,
                         std::nullopt);
    });

    // History.
    const auto& versions = m_model->versions();
    m_history->setSub(PolicyText::count(versions.size(), QStringLiteral("version"), QStringLiteral("versions")));
    m_noVersions->setVisible(versions.isEmpty());
    // Each version's row made as it comes into view.
    const QList<PGPolicyVersion> shownVersions = versions;
    // The number is copied for the same reason as the list: a row may be made later, when the live
    // policy could be another one.
    const qint64 liveVersion = live->version;
    m_historyRows->setRows(int(shownVersions.size()), [shownVersions, liveVersion](int i) {
        const PGPolicyVersion& ver = shownVersions.at(i);
        const PolicyText::HistoryLines lines = PolicyText::historyLines(ver, liveVersion);
        // The first line: the number, "Live", the source chip and the time
        // at the end; then the message, cut to one line; then the skipped
        // tests. Each in its own colour.
        using Piece = MeshRowsModel::Piece;
        auto piece = [](const QString& text, const QFont& font, const QColor& color, int gap) {
            TableCells::Cell c;
            c.lines = {TableCells::Line{text, font, color}};
            return Piece{c, gap};
        };
        const PGPolicySource src = PGPolicySource::of(ver.source);
        QList<Piece> pieces{piece(lines.version, PGFont::mono(12), Theme::text(), 0)};
        if (lines.live)
            pieces << piece(QStringLiteral("Live"), PGFont::system(10, QFont::Medium), Theme::ok(), 6);
        // The chip and the time come from the same helper as plain text and are changed
        // afterwards: the chip by its kind, the time by being moved to the end.
        Piece chip = piece(src.label, PGFont::system(10.5, QFont::Medium), src.tone, 6);
        chip.cell.kind = TableCells::Cell::Kind::Tag;
        pieces << chip;
        Piece when = piece(PG::rel(ver.createdAt), PGFont::system(11), Theme::muted(), 6);
        when.cell.trailing = true;
        pieces << when;
        // The message and the skipped note are optional and each starts its own line, so a row has
        // one, two or three lines.
        if (lines.message) {
            pieces << piece(*lines.message, PGFont::system(11), Theme::muted(), 3);
            pieces.last().newLine = true;
        }
        if (lines.skipped) {
            pieces << piece(*lines.skipped, PGFont::system(10), Theme::warn(), 3);
            pieces.last().newLine = true;
        }
        // The row's plain text repeats the pieces in the same order, leaving out what is absent so
        // that no separator is doubled. A new piece has to be added here too.
        QStringList said{lines.version + (lines.live ? QStringLiteral(" Live") : QString()), src.label,
                         PG::rel(ver.createdAt)};
        if (lines.message)
            said << *lines.message;
        if (lines.skipped)
            said << *lines.skipped;
        MeshRowsModel::Cell row{said.join(QStringLiteral(" \u00B7 ")), Theme::text()};
        row.pieces = pieces;
        row.tip = PG::full(ver.createdAt);
        // Every version can be opened, the live one included, so no row is left out.
        row.pressable = true;
        return MeshRowsModel::Row{row};
    });
    m_historyRows->setVisible(!versions.isEmpty());
    renderSheets();
}

// This body runs before the members are destroyed and before QWidget deletes its children, so the
// sheets are let go while the panel is still whole.
PGPolicyPanel::~PGPolicyPanel()
{
    // The sheets go with the panel; the model need not hear them close.
    PGSheet::release(this);
}

// Handles four sheets in the same way: whether it should be open, how to make it, and what to
// clear in the model when it closes. The version sheet comes before the tests sheet, which may
// need it as its parent.
void PGPolicyPanel::renderSheets()
{
    if (!m_model)
        return;
    // However a sheet goes (its buttons, Escape, the window's close, being
    // dismissed or deleted), the model hears it and the sheet opens again.
    auto sync = [this](auto& sheet, bool open, auto make, std::function<void()> closed) {
        // Only a sheet that keep() hands back is presented; a null result needs nothing more here.
        if (auto* made = PGSheet::keep(sheet, open, this, make, std::move(closed)))
            made->present();
    };
    // The closing callbacks hold this guarded pointer, so a sheet that closes after the model is
    // gone does nothing.
    QPointer<MeshPolicyModel> held(m_model);
    const auto& live = m_model->live();
    // The flag alone isn't enough, since making the sheet reads the content of the live policy.
    sync(m_ruleSheet, m_model->ruleOpen() && live.has_value(), [this, &live] {
        QPointer<MeshPolicyModel> model(m_model);
        const QString slug = m_slug;
        const std::function<void()> onSaved = m_onSaved;
        return new PGRuleSheet(
            m_session, m_slug, live->content, live->pendingTag.value_or(QString()),
            [model] {
                if (model)
                    model->setRuleOpen(false);
            },
            [model, slug, onSaved] {
                if (!model)
                    return;
                // The flag is cleared before the reload, so a render() caused by the reload finds
                // the sheet meant to be closed. The rule is already saved at this point, so
                // onSaved goes along with the load instead of with a save.
                model->setRuleOpen(false);
                model->load(slug, onSaved);
            },
            this);
    }, [held] {
        if (held)
            held->setRuleOpen(false);
    });
    // Both values are needed because the maker reads both: the chosen version and the live one.
    sync(m_versionSheet, m_model->viewing().has_value() && live.has_value(), [this, &live] {
        PGVersionSheet::Args a;
        a.slug = m_slug;
        a.version = *m_model->viewing();
        a.live = *live;
        a.canEdit = m_canEdit;
        QPointer<MeshPolicyModel> model(m_model);
        QPointer<Session> session(m_session);
        const QString slug = m_slug;
        const std::function<void()> onSaved = m_onSaved;
        a.onClose = [model] {
            if (model)
                model->setViewing(std::nullopt);
        };
        a.onOpen = [model, session](const QString& text) {
            if (!model)
                return;
            // The old version's text becomes the draft and the sheet closes. Nothing is saved, so
            // it is an unsaved edit like any other, and the notice says so.
            model->setDraft(text);
            model->setViewing(std::nullopt);
            if (session)
                session->setNotice(QStringLiteral("Loaded into the editor. Nothing changes until you save."));
        };
        // The chosen version isn't cleared here, so the sheet stays up while the rollback runs and
        // the question about tests can open over it.
        a.onRollback = [model, slug, onSaved](const PGPolicyVersionDetail& d) {
            if (model)
                model->rollback(slug, d.version, d.content, false, onSaved);
        };
        return new PGVersionSheet(m_session, std::move(a), this);
    }, [held] {
        if (held)
            held->setViewing(std::nullopt);
    });
    // The arguments are given only when the sheet is made, so what can change while it is open is
    // passed again on each render().
    if (m_versionSheet)
        m_versionSheet->setState(m_model->dirty(), m_model->isRolling());
    // This sheet depends on the conflict alone. Closing it in any way clears the conflict, so the
    // next render() doesn't open it again.
    sync(m_conflictSheet, m_model->conflict().has_value(), [this] { return makeConflictSheet(); }, [held] {
        if (held)
            held->clearConflict();
    });
    // A refused rollback asks while its version sheet is up: the question
    // stacks over that sheet.
    sync(m_testsSheet, m_model->testsAsk().has_value(), [this] { return makeTestsSheet(); }, [held] {
        if (held)
            held->clearTestsAsk();
    });
}

// Shows the live text beside the user's draft and offers to keep one or the other. The sheet is
// returned without being shown; renderSheets() presents it.
PGSheet* PGPolicyPanel::makeConflictSheet()
{
    const MeshPolicyModel::Conflict c = *m_model->conflict();
    auto* sheet = new PGSheet(c.outside ? QStringLiteral("The policy changed outside Bremlo")
                                        : QStringLiteral("Someone else saved first"),
                              std::nullopt, 900, this);
    sheet->setObjectName(QStringLiteral("meshConflictSheet"));
    sheet->addContent(wrapped(c.message + QStringLiteral(" Compare the two below. Reloading drops your changes; keeping them "
                                                         "saves over version ")
                                  + QString::number(c.version) + QStringLiteral(" when you save again."),
                              12, Theme::muted(), sheet));
    auto* heads = new QWidget(sheet);
    auto* hh = new QHBoxLayout(heads);
    hh->setContentsMargins(0, 0, 0, 0);
    // The two headings share the width equally and stand in the order of the texts given to the
    // diff: theirs, then yours.
    hh->addWidget(caps(QStringLiteral("Theirs · version ") + QString::number(c.version) + QStringLiteral(", live"), heads), 1);
    hh->addWidget(caps(QStringLiteral("Yours"), heads), 1);
    sheet->addContent(heads);
    // The draft is taken as it is when the sheet is made; later calls of render() don't update
    // this comparison.
    auto* diff = new PGDiffView(c.content, m_model->draft(), sheet);
    diff->setFixedHeight(420);
    sheet->addContent(diff);
    QPointer<MeshPolicyModel> model(m_model);
    auto* keep = new PGButton(QStringLiteral("Keep my changes"), PGButton::Kind::Ghost, [model] {
        if (model)
            model->keepMine();
    }, sheet);
    sheet->addFooter(keep);
    const QString slug = m_slug;
    auto* reload = new PGButton(QStringLiteral("Reload the latest"), PGButton::Kind::Solid, [model, slug] {
        if (!model)
            return;
        // The conflict is cleared before the load so the sheet can close at once. No onSaved is
        // passed, since this fetches a version and saves nothing.
        model->clearConflict();
        model->load(slug);
    }, sheet);
    reload->setSymbol(QStringLiteral("arrow.counterclockwise"));
    sheet->addFooter(reload);
    // Cancelling only clears the conflict; it calls neither keepMine() nor load(), so it isn't the
    // same as either button.
    connect(sheet, &PGSheet::cancelRequested, this, [model] {
        if (model)
            model->clearConflict();
    });
    return sheet;
}

// Asks what to do when a save or a rollback was held up by tests that can't run. The same sheet
// serves both, and ask.op tells which one to carry on with.
PGSheet* PGPolicyPanel::makeTestsSheet()
{
    // A copy is needed: the buttons clear the question in the model first and still use its tests
    // and its operation afterwards.
    const MeshPolicyModel::TestsAsk ask = *m_model->testsAsk();
    // After a rollback the version sheet is still open, so it becomes the parent and this one
    // stacks over it. After a save there is none, and the panel is the parent.
    QWidget* parent = m_versionSheet ? static_cast<QWidget*>(m_versionSheet.data()) : this;
    auto* sheet = new PGSheet(QStringLiteral("Some tests can't run yet"), std::nullopt, 520, parent);
    sheet->setObjectName(QStringLiteral("meshTestsSheet"));
    sheet->addContent(wrapped(QStringLiteral("These tests name devices that aren't in the network yet, so they can't be "
                                             "checked. Skip them for now and the rest of the policy goes live (the skipped "
                                             "tests are noted with the version), or remove them from the file first."),
                              12, Theme::muted(), sheet));
    // Without any tests the box is left out, and the explanation and the optional note stand
    // alone.
    if (!ask.tests.isEmpty()) {
        QStringList lines;
        for (const PGMeshTest& t : ask.tests)
            lines << PolicyText::askLine(t);
        // Every test, one line each (each whole), selectable, scrolling
        // sideways past the sheet's width.
        LogBox::Look look = LogBox::Look::field(QColor(13, 13, 13), Theme::alpha(Theme::text(), 0.85));
        look.radius = 6;
        look.pad = 11;
        auto* box = new LogBox(look, lines.join(QLatin1Char('\n')), sheet);
        box->setMaximumHeight(320);
        ShownText::setAccessibleName(box->view(), QStringLiteral("Tests"));
        sheet->addContent(box);
    }
    if (ask.note)
        sheet->addContent(wrapped(*ask.note, 12, Theme::faint(), sheet));
    QPointer<MeshPolicyModel> model(m_model);
    QPointer<Session> session(m_session);
    const QString slug = m_slug;
    const std::function<void()> onSaved = m_onSaved;
    auto* cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [model] {
        if (model)
            model->clearTestsAsk();
    }, sheet);
    sheet->addFooter(cancel);
    sheet->setCancelButton(cancel);
    // The label follows what the button can do. A refused save already has its text in the editor,
    // but a refused rollback concerns another version, which has to be opened there first.
    auto* remove = new PGButton(ask.op.rollback ? QStringLiteral("Open that version in the editor")
                                                : QStringLiteral("Remove them from the file"),
                                PGButton::Kind::Ghost, [model, session, ask] {
                                    if (!model)
                                        return;
                                    model->clearTestsAsk();
                                    // The tests go along with the text so that the editor can mark
                                    // them, as the notice below promises. For a save nothing is
                                    // loaded and the draft stays as it is.
                                    if (ask.op.rollback)
                                        model->openText(ask.op.content, ask.tests);
                                    if (session)
                                        session->setNotice(QStringLiteral("Remove the highlighted tests, then save again."));
                                },
                                sheet);
    sheet->addFooter(remove);
    auto* skip = new PGButton(QStringLiteral("Skip these tests for now"), PGButton::Kind::Solid,
                              [model, slug, onSaved, ask] {
                                  if (!model)
                                      return;
                                  model->clearTestsAsk();
                                  // Repeats the refused operation with true, which allows the
                                  // tests to be skipped. A rollback uses the version and content
                                  // kept in the question; a save goes through the model's draft
                                  // again.
                                  if (ask.op.rollback)
                                      model->rollback(slug, ask.op.to, ask.op.content, true, onSaved);
                                  else
                                      model->save(slug, true, onSaved);
                              },
                              sheet);
    sheet->addFooter(skip);
    return sheet;
}
