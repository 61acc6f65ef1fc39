/*
 * Shows a service's environment variables and changes them, either one at a time in a list or
 * together as KEY=VALUE text. The state sits in one struct, s: handlers change it and call
 * refresh(), which writes it out to the widgets. A single change goes through mutate(), and on
 * success finishChange() reloads the variables before the redeploy banner is raised. A raw save is
 * first planned as a series of requests, then run by a job that belongs to the session and reports
 * to rawSaveEnded(). s.busy names the action in flight and is held until the reload after it has
 * answered.
 */
#include "user/tabs/serviceconfig/VariablesTab.h"
#include "kit/ShownText.h"

#include "core/RequestScope.h"
#include "core/Session.h"
#include "core/paths/ServicePaths.h"
#include "kit/controls/Label.h"
#include "kit/Clipboard.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/ColorDot.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/StatusLine.h"
#include "kit/controls/FieldText.h"
#include "core/serviceconfig/VariablesRows.h"
#include "user/tabs/serviceconfig/VariablesList.h"
#include "kit/frames/TabScroll.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <QVBoxLayout>

namespace {

const QString bullets = QStringLiteral("••••••••••••");

// The longest KEY=VALUE line the raw editor takes (a one-line field holds
// 32,767 characters; a value past that is edited in the raw editor).
constexpr int RawLineMost = 65536;

// Where a value too long for its row's field can be edited instead: the raw
// editor, when its line fits there.
QString tooLongElsewhere(const SFEnvVar& v)
{
    // The whole line is measured, key included, so a value slightly under the limit can still be
    // too long with its key. An empty result means there is no other place to name.
    return VariablesText::toText({v}).size() <= RawLineMost ? QStringLiteral("edit it in Raw mode") : QString();
}

// The redeploy banner's frame: a warm tint with a hairline.
class WarnStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawTinted(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, Theme::warn(), 0.08, 0.30);
    }
};

// The raw editor's frame: the canvas colour with a hairline.
class CodeFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::border(), 1));
        p.setBrush(Theme::canvas());
        // The half-pixel inset puts the 1 px line wholly inside the widget: at a width of 100 the
        // path runs from 0.5 to 99.5 and the stroke covers 0 to 1 and 99 to 100. Without it the
        // outer half would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The widget owns its effect and deletes the old one when another is set, so repeated calls do not
// pile effects up.
void setHalf(QWidget* w, bool half)
{
    if (!half) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(0.5);
    w->setGraphicsEffect(e);
}

} // namespace

// ---- the raw save, which outlives the tab ---------------------------------

// Sends the plan's requests one after another (all posts, then all deletes)
// and stops at the first failure. It belongs to the session, so closing the
// drawer does not stop a save half-way; the tab hears the outcome only while
// it lives.
class VariablesSaveJob : public QObject {
public:
    // The session is the parent, so the job ends with it at the latest. The tab is held weakly
    // because it may close while requests are still running.
    VariablesSaveJob(Session* session, ApiPath base, VariablesText::Plan plan, QPointer<VariablesTab> tab)
        : QObject(session), m_session(session), m_base(std::move(base)), m_plan(std::move(plan)), m_tab(tab)
    {
    }

    void start() { step(0); }

private:
    // One index runs over both lists. With two posts and one delete, 0 and 1 are posts, 2 is
    // deletes.at(0) and 3 ends the job. Because the posts come first, a post that fails leaves the
    // existing variables undeleted.
    void step(qsizetype i)
    {
        const qsizetype posts = m_plan.posts.size();
        if (i >= posts + m_plan.deletes.size())
            return done(std::nullopt);
        ApiPath path;
        QString method;
        std::optional<QJsonObject> body;
        if (i < posts) {
            const auto& post = m_plan.posts.at(i);
            path = ServicePaths::env(m_base);
            method = QStringLiteral("POST");
            body = QJsonObject{{"key", post.key}, {"value", post.value}, {"isSecret", post.secret}};
        } else {
            path = ServicePaths::envVar(m_base, m_plan.deletes.at(i - posts));
            method = QStringLiteral("DELETE");
        }
        // The next step starts from the reply, so there is one request in flight at a time. For a
        // delete the body stays unset.
        m_session->api().call<HttpReply>(path, method, body, this, [this, i](const HttpResult& r) {
            if (!r.ok())
                return done(r.error());
            step(i + 1);
        }, ErrorRule::ServiceConfig);
    }

    void done(const std::optional<SFError>& error)
    {
        // The tab clears its busy state in rawSaveEnded(), so while it lives it must be told of
        // success and failure alike.
        if (m_tab)
            m_tab->rawSaveEnded(error);
        // Deferred, because this can run inside the reply callback of the job itself.
        deleteLater();
    }

    QPointer<Session> m_session;
    ApiPath m_base;
    VariablesText::Plan m_plan;
    QPointer<VariablesTab> m_tab;
};

// ---- state --------------------------------------------------------------

QString VariablesTab::Ask::id() const
{
    switch (kind) {
    case Kind::Delete: return QStringLiteral("delete-") + key;
    case Kind::SaveRaw: return QStringLiteral("raw");
    case Kind::Redeploy: return QStringLiteral("redeploy");
    }
    return {};
}

bool VariablesTab::State::hasSecrets() const
{
    for (const SFEnvVar& v : vars)
        if (v.isSecret.value_or(false))
            return true;
    return false;
}

// Has to agree with the list's own passwordLike(): otherwise a value masked in its row would open
// in a plain field when edited.
bool VariablesTab::isPasswordLike(const QString& key) { return key.contains(QLatin1String("password"), Qt::CaseInsensitive); }

VariablesTab::VariablesTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_session(session), m_loadScope(new RequestScope(this)),
      m_rows(new VariablesRows(this))
{
    // The order matters: refresh() writes to the widgets build() creates, and it puts the starting
    // state on screen before load() asks the server.
    build();
    refresh();
    load();
}

const API& VariablesTab::api() const { return m_session->api(); }

QString VariablesTab::serviceName() const { return ctx.node.name(); }

QString VariablesTab::askTitle(const Ask& ask) const
{
    switch (ask.kind) {
    case Ask::Kind::Delete: return QStringLiteral("Delete ") + ask.key + QStringLiteral("?");
    case Ask::Kind::SaveRaw: return QStringLiteral("Replace every variable of ") + serviceName() + QStringLiteral("?");
    case Ask::Kind::Redeploy: return QStringLiteral("Redeploy ") + serviceName() + QStringLiteral("?");
    }
    return {};
}

QString VariablesTab::askMessage(const Ask& ask) const
{
    switch (ask.kind) {
    case Ask::Kind::Delete:
        return QStringLiteral("The variable is removed from ") + serviceName()
            + QStringLiteral(". Env changes do not reach the running container until a redeploy.");
    // The sentence about blank secrets is added only when the loaded variables contain one.
    case Ask::Kind::SaveRaw:
        return QStringLiteral("Saving replaces every variable with what is in the box.")
            + (s.hasSecrets() ? QStringLiteral(" Secrets left blank keep their current value.") : QString());
    case Ask::Kind::Redeploy:
        return QStringLiteral("Builds and ships the current branch. The running version keeps serving until the new "
                              "one is healthy.");
    }
    return {};
}

// ---- layout -------------------------------------------------------------

void VariablesTab::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    // Header.
    auto* head = new QWidget;
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    auto* title = Label::plain(QStringLiteral("ENVIRONMENT VARIABLES"), PGFont::system(10, QFont::DemiBold),
                               Theme::faint(), nullptr);
    QFont tf = title->font();
    tf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(tf);
    hl->addWidget(title);
    hl->addStretch(1);
    // These ids are the strings that s.mode holds and that the rest of the code compares with.
    m_segment = new SFSegment({{QStringLiteral("simple"), QStringLiteral("Simple")}, {QStringLiteral("raw"), QStringLiteral("Raw")}},
                              s.mode);
    connect(m_segment, &PGSegmented::picked, this, [this](const QVariant& v) { setMode(v.toString()); });
    hl->addWidget(m_segment);
    m_headAdd = new PGButton(QStringLiteral("Add"), PGButton::Kind::Ghost, [this] { openAdd(); });
    m_headAdd->setSymbol(QStringLiteral("plus"));
    hl->addWidget(m_headAdd);
    m_scroll->addWidget(head);

    // Redeploy banner.
    m_redeploy = new WarnStrip;
    auto* rl = new QHBoxLayout(m_redeploy);
    rl->setContentsMargins(10, 6, 10, 6);
    rl->setSpacing(8);
    rl->addWidget(new ColorDot(7, Theme::warn()));
    m_redeployText = new Label;
    m_redeployText->setTextFormat(Qt::RichText); // the name is escaped below
    m_redeployText->setFont(PGFont::system(12));
    Theme::setTextColor(m_redeployText, Theme::text());
    rl->addWidget(m_redeployText);
    rl->addStretch(1);
    m_redeployGo = new PGButton(QStringLiteral("Redeploy"), PGButton::Kind::Ghost, [this] { askRedeploy(); });
    m_redeployGo->setSymbol(QStringLiteral("arrow.up"));
    rl->addWidget(m_redeployGo);
    rl->addWidget(new SFIconButton(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Dismiss"),
                                   [this] { dismissRedeploy(); }));
    m_scroll->addWidget(m_redeploy);

    m_deployLine = new StatusLine;
    m_scroll->addWidget(m_deployLine);
    m_problem = new SFBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    m_scroll->addWidget(m_problem);
    m_spinner = new SFSpinner;
    m_scroll->addWidget(m_spinner);

    // Simple list.
    m_simple = new QWidget;
    auto* sl = new QVBoxLayout(m_simple);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    m_addForm = new QWidget;
    auto* al = new QVBoxLayout(m_addForm);
    al->setContentsMargins(12, 12, 12, 12);
    al->setSpacing(8);
    auto* line1 = new QHBoxLayout;
    line1->setSpacing(6);
    m_keyInput = new SFInput(QStringLiteral("KEY"), true);
    m_keyInput->setFixedWidth(180);
    // textEdited comes from the user's typing and not from setText(), so refresh() can write to
    // the field without setting off this handler.
    connect(m_keyInput, &QLineEdit::textEdited, this, [this](const QString& t) { setNewKey(t); });
    line1->addWidget(m_keyInput);
    line1->addWidget(Label::plain(QStringLiteral("="), PGFont::system(12), Theme::faint(), nullptr));
    m_valueInput = new SFInput(QStringLiteral("VALUE"), true);
    connect(m_valueInput, &QLineEdit::textEdited, this, [this](const QString& t) { setNewValue(t); });
    line1->addWidget(m_valueInput, 1);
    // Stands in for the plain field while the Secret switch is on. Both write to s.newValue and
    // refresh() fills both from it, so flipping the switch keeps what was typed.
    m_valueSecret = new SFSecretInput(QStringLiteral("VALUE"));
    connect(m_valueSecret, &SFSecretInput::textEdited, this, [this](const QString& t) { setNewValue(t); });
    line1->addWidget(m_valueSecret, 1);
    al->addLayout(line1);
    auto* line2 = new QHBoxLayout;
    line2->setSpacing(8);
    m_secretSwitch = new SFSwitch(false, [this](bool on) { setNewSecret(on); });
    line2->addWidget(m_secretSwitch);
    line2->addWidget(Label::plain(QStringLiteral("Secret"), PGFont::system(11.5), Theme::text(), nullptr));
    line2->addWidget(
        Label::plain(QStringLiteral("encrypted, never shown again"), PGFont::system(10.5), Theme::faint(), nullptr));
    line2->addStretch(1);
    line2->addWidget(new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] { cancelAdd(); }));
    m_addGo = new PGButton(QStringLiteral("Add"), PGButton::Kind::Lime, [this] { add(); });
    line2->addWidget(m_addGo);
    al->addLayout(line2);
    sl->addWidget(m_addForm);
    m_addDivider = new SFDivider;
    sl->addWidget(m_addDivider);
    m_empty = new Empty(QStringLiteral("No environment variables"));
    m_empty->setContentsMargins(0, 10, 0, 10);
    sl->addWidget(m_empty);
    // The variables: the server decides how many, so they are a model with
    // a painted view; it grows to a screenful and then scrolls inside.
    m_list = new VariablesList(m_rows);
    m_list->setOnPress([this](const SFEnvVar& v, const QString& key) { pressed(v, key); });
    sl->addWidget(m_list);
    m_scroll->addWidget(m_simple);

    // Raw editor.
    m_rawView = new QWidget;
    auto* rv = new QVBoxLayout(m_rawView);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(8);
    auto* frame = new CodeFrame;
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(6, 6, 6, 6);
    m_raw = new SFCodeEditor;
    m_raw->setMono(true);
    // A value too long for its row's field is edited here: the editor takes
    // lines well past what a field holds.
    m_raw->setLineLimit(RawLineMost);
    ShownText::setAccessibleName(m_raw, QStringLiteral("Raw variables"));
    m_raw->setMinimumHeight(280);
    connect(m_raw, &PGTextArea::textEdited, this, [this](const QString& t) { setRawText(t); });
    fl->addWidget(m_raw);
    rv->addWidget(frame);
    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(10);
    m_rawHint = Label::plain(QString(), PGFont::system(10.5), Theme::faint(), nullptr);
    m_rawHint->setWordWrap(true);
    hintRow->addWidget(m_rawHint, 1, Qt::AlignTop);
    m_rawSave = new PGButton(QStringLiteral("Save"), PGButton::Kind::Lime, [this] { askSaveRaw(); });
    m_rawSave->setSymbol(QStringLiteral("square.and.arrow.down"));
    hintRow->addWidget(m_rawSave, 0, Qt::AlignTop);
    rv->addLayout(hintRow);
    m_scroll->addWidget(m_rawView);
    // Takes up the spare height, so the content stays at the top when it is shorter than the tab.
    m_scroll->column()->addStretch(1);
}

// Writes the state to the widgets and may be called at any time after build(). Handlers that
// change more than a field's text end here instead of setting widgets one by one.
void VariablesTab::refresh()
{
    const bool simple = s.mode == QLatin1String("simple");
    m_segment->setValue(s.mode);
    m_headAdd->setVisible(simple);

    m_redeploy->setVisible(s.needsRedeploy);
    m_redeployText->setText(QStringLiteral("<b>") + serviceName().toHtmlEscaped()
                            + QStringLiteral("</b> environment changed"));
    m_redeployGo->setEnabled(!s.busy);
    // The failure text is the first argument and the success text the second; one of the two is
    // always unset.
    if (s.deployMsg)
        m_deployLine->setStatus(s.deployMsg->ok ? std::nullopt : std::optional<QString>(s.deployMsg->text),
                                s.deployMsg->ok ? std::optional<QString>(s.deployMsg->text) : std::nullopt);
    m_deployLine->setVisible(s.deployMsg.has_value());
    if (s.problem)
        m_problem->setText(*s.problem);
    m_problem->setVisible(s.problem.has_value());
    // s.loaded is set after a failed load as well, so the spinner gives way to the problem banner.
    // Later reloads do not clear it, so the variables stay on screen meanwhile.
    m_spinner->setVisible(!s.loaded);
    m_simple->setVisible(s.loaded && simple);
    m_rawView->setVisible(s.loaded && !simple);

    // Add form.
    m_addForm->setVisible(s.showAdd);
    // The divider separates the form from the rows below it, so it needs both.
    m_addDivider->setVisible(s.showAdd && !s.vars.isEmpty());
    m_empty->setVisible(s.vars.isEmpty() && !s.showAdd);
    // Compared first because setText() moves the cursor to the end, which would disturb someone
    // typing in the middle.
    if (m_keyInput->text() != s.newKey)
        m_keyInput->setText(s.newKey);
    m_valueInput->setVisible(!s.newSecret);
    m_valueSecret->setVisible(s.newSecret);
    if (m_valueInput->text() != s.newValue)
        m_valueInput->setText(s.newValue);
    if (m_valueSecret->text() != s.newValue)
        m_valueSecret->setText(s.newValue);
    m_secretSwitch->setOn(s.newSecret);
    const bool adding = s.busy == QLatin1String("add");
    m_addGo->setBusy(adding);
    m_addGo->setEnabled(!s.newKey.isEmpty() && !adding);
    setHalf(m_addGo, s.newKey.isEmpty());

    // Raw editor: filled while it shows (a long list's text is laid out only then).
    if (!simple && m_raw->toPlainText() != s.rawText) {
        // The wrap mode is set before the text, so a very long line is not first laid out with
        // wrapping on.
        fitRawWrap(s.rawText);
        m_raw->setText(s.rawText);
    }
    m_rawHint->setText(QStringLiteral("Paste multiple lines in KEY=VALUE format. Lines starting with # are ignored. "
                                      "Saving replaces every variable with what is in the box.")
                       + (s.hasSecrets() ? QStringLiteral(" Secrets show blank — leave them blank to keep the current "
                                                          "value.")
                                         : QString()));
    const bool saving = s.busy == QLatin1String("save");
    // There is something to save only while the text differs from what the loaded variables gave.
    m_rawSave->setVisible(s.rawText != s.rawOriginal);
    m_rawSave->setBusy(saving);
    m_rawSave->setEnabled(!saving);

    refreshList();
}

void VariablesTab::refreshList()
{
    // Must come before setEditor(), which places the editor by the key in this look.
    m_list->setLook({s.revealed, s.busy, s.editing});
    if (!s.editing) {
        // The list deletes the old editor, and the field and button pointers below point into it,
        // so they are cleared along with it.
        m_list->setEditor(nullptr);
        m_editKey.clear();
        m_editField = nullptr;
        m_editSecret = nullptr;
        m_editSave = nullptr;
        return;
    }
    const int row = m_rows->rowOfKey(*s.editing);
    // The edited key is not in the model, so there is no variable to build an editor from.
    if (row < 0)
        return;
    const SFEnvVar& v = m_rows->at(row);
    const bool secret = v.isSecret.value_or(false);
    // Rebuilt only for another key or when no editor exists. A refresh in the middle of an edit
    // therefore keeps the field with its cursor and focus.
    if (m_editKey != *s.editing || !m_list->editor()) {
        // One editor, over the edited row: its field, Save and Cancel.
        m_editKey = *s.editing;
        auto* editor = new QWidget;
        editor->setObjectName(QStringLiteral("var-editor"));
        auto* h = new QHBoxLayout(editor);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        m_editField = nullptr;
        m_editSecret = nullptr;
        QWidget* field = nullptr;
        // A secret's current value is not offered: startEdit() leaves the text empty and the
        // placeholder asks for a new one. A password-like value is filled in, but in the same kind
        // of field.
        if (secret || isPasswordLike(v.key)) {
            auto* f = new SFSecretInput(secret ? QStringLiteral("New value") : QStringLiteral("VALUE"));
            // A value past what the field holds is never edited as a slice
            // nor replaced unseen: the field is read-only and names the raw
            // editor, and Save sends the value whole.
            f->setTooLong(FieldText::TooLong::ReadOnly, tooLongElsewhere(v));
            f->setText(s.editValue);
            // What the field stands for, never the slice it may show.
            connect(f, &SFSecretInput::textEdited, this, [this, f] { setEditValue(f->text()); });
            m_editSecret = f;
            field = f;
        } else {
            auto* f = new SFInput(QStringLiteral("VALUE"), true);
            f->setTooLong(FieldText::TooLong::ReadOnly, tooLongElsewhere(v));
            f->setValue(s.editValue);
            connect(f, &QLineEdit::textEdited, this, [this, f] { setEditValue(FieldText::value(f)); });
            m_editField = f;
            field = f;
        }
        field->setObjectName(QStringLiteral("edit-field"));
        h->addWidget(field, 1);
        // The key is copied into the handler because v refers to an entry of the model, which a
        // reload replaces.
        m_editSave = new PGButton(QStringLiteral("Save"), PGButton::Kind::Ghost, [this, k = v.key] { saveEdit(k); });
        h->addWidget(m_editSave);
        h->addWidget(new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] { cancelEdit(); }));
        m_list->setEditor(editor);
        // Comes after setEditor(), which puts the editor into the list's viewport; before that it
        // belongs to no window that could give it focus.
        field->setFocus();
    }
    // Outside the block above, so that an editor that is kept also follows the busy state on each
    // refresh.
    if (m_editSave)
        m_editSave->setEnabled(!s.busy);
}

// ---- loading --------------------------------------------------------------

void VariablesTab::reload(QObject* owner, std::function<void()> then)
{
    QPointer<VariablesTab> self(this);
    // The service holds its variables: the server decides how long it is.
    api().getAside<SFServiceResponse>(ctx.ref.path(), owner, [self, then](const Result<SFServiceResponse>& r) {
        // A cancelled reply leaves the state as it was, including s.loaded.
        if (self && !r.isCancelled()) {
            State& s = self->s;
            if (r.ok()) {
                // A service without a variable list counts as one with no variables.
                s.vars = r.value().service.envVariables.value_or(QList<SFEnvVar>());
                // The model feeds the list while the handlers search s.vars, so the two are set
                // together.
                self->m_rows->setVars(s.vars);
                // In raw mode the box is left alone, so a reload does not overwrite what is being
                // typed there.
                if (s.mode == QLatin1String("simple")) {
                    s.rawText = VariablesText::toText(s.vars);
                    s.rawOriginal = s.rawText;
                }
                s.problem.reset();
            } else {
                // The variables loaded earlier stay in place; a failure only adds the problem
                // text.
                s.problem = SFNet::text(r.error(), QStringLiteral("Could not load the variables."));
            }
            s.loaded = true;
            self->refresh();
            emit self->loadFinished();
        }
        if (then)
            then();
    }, ErrorRule::ServiceConfig);
}

void VariablesTab::load()
{
    m_loadScope->reset();
    // There is no follow-up; reload() tests for an empty function before calling it.
    reload(m_loadScope->owner(), {});
}

// ---- editing ----------------------------------------------------------------

void VariablesTab::setMode(const QString& mode)
{
    if (mode == s.mode)
        return;
    s.mode = mode;
    // Going back to the list drops unsaved raw edits: the text is built again from the loaded
    // variables. Setting the original to the same text also hides the Save button.
    if (mode == QLatin1String("simple")) {
        s.rawText = VariablesText::toText(s.vars);
        s.rawOriginal = s.rawText;
    }
    refresh();
}

void VariablesTab::fitRawWrap(const QString& text)
{
    // Lines wrap at the editor's width, unless one is longer than wrapping
    // lays out in a keystroke's time (a value past what its row's field
    // holds): the editor then scrolls sideways instead.
    qsizetype longest = 0;
    qsizetype start = 0;
    // Runs one step past the last character so that a final line without a newline counts too. For
    // "A=1\nLONG=22" the newline at 3 gives length 3, then the end at 11 gives 11 - 4 = 7, the
    // longest.
    for (qsizetype i = 0; i <= text.size(); ++i)
        if (i == text.size() || text.at(i) == QLatin1Char('\n')) {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    const auto mode = longest > PGTextArea::longestLine() ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth;
    if (m_raw->lineWrapMode() != mode)
        m_raw->setLineWrapMode(mode);
}

// Runs on each edit of the box, so it touches the wrap mode and the Save button rather than going
// through a full refresh().
void VariablesTab::setRawText(const QString& text)
{
    fitRawWrap(text);
    s.rawText = text;
    const bool differs = s.rawText != s.rawOriginal;
    if (m_rawSave->isVisible() != differs)
        m_rawSave->setVisible(differs);
}

void VariablesTab::openAdd()
{
    s.showAdd = true;
    refresh();
    // The form becomes visible in refresh(), so focus is given after it.
    m_keyInput->setFocus();
}

// Filters the key as it is typed and puts the filtered text back into the field. If the cursor
// stood after three characters and the filter dropped one of them, it ends up after the second.
void VariablesTab::setNewKey(const QString& text)
{
    s.newKey = VariablesText::keyFilter(text);
    // The cursor goes where the filtered text before it ends ("ß" grows).
    const int pos = int(VariablesText::keyFilter(text.left(m_keyInput->cursorPosition())).size());
    if (m_keyInput->text() != s.newKey) {
        // Moves the cursor to the end, which is why it is put back on the next line. It does not
        // emit textEdited, so this handler is not entered again.
        m_keyInput->setText(s.newKey);
        m_keyInput->setCursorPosition(std::min<int>(pos, s.newKey.size()));
    }
    // The same rule as in refresh(), repeated here because typing a key does not run a full
    // refresh.
    m_addGo->setEnabled(!s.newKey.isEmpty() && s.busy != QLatin1String("add"));
    setHalf(m_addGo, s.newKey.isEmpty());
}

void VariablesTab::setNewValue(const QString& text) { s.newValue = text; }

void VariablesTab::setNewSecret(bool on)
{
    s.newSecret = on;
    refresh();
}

void VariablesTab::cancelAdd()
{
    // The inputs are cleared as well as hidden, so the form opens blank next time and a typed
    // secret does not linger in the state.
    s.showAdd = false;
    s.newKey.clear();
    s.newValue.clear();
    s.newSecret = false;
    refresh();
}

void VariablesTab::startEdit(const QString& key)
{
    for (const SFEnvVar& v : s.vars) {
        if (v.key != key)
            continue;
        s.editing = key;
        // A secret starts blank; for other variables the edit begins from the whole value, even if
        // the row shows bullets.
        s.editValue = v.isSecret.value_or(false) ? QString() : v.value.value_or(QString());
        refresh();
        return;
    }
}

void VariablesTab::setEditValue(const QString& text) { s.editValue = text; }

// The strings are the button keys layOutRow() hands out in the list; a key not named here does
// nothing.
void VariablesTab::pressed(const SFEnvVar& v, const QString& key)
{
    if (key == QLatin1String("reveal"))
        toggleReveal(v.key);
    else if (key == QLatin1String("copy"))
        copyValue(v.key);
    else if (key == QLatin1String("edit"))
        startEdit(v.key);
    else if (key == QLatin1String("delete"))
        askDelete(v.key);
}

void VariablesTab::cancelEdit()
{
    s.editing.reset();
    s.editValue.clear();
    refresh();
}

void VariablesTab::toggleReveal(const QString& key)
{
    // Variables are remembered by key, so one that was revealed stays so after a reload.
    if (s.revealed.contains(key))
        s.revealed.remove(key);
    else
        s.revealed.insert(key);
    refresh();
}

// Copies the real value even while the row shows bullets, but skips secrets. The checkmark appears
// only when something was copied.
void VariablesTab::copyValue(const QString& key)
{
    for (const SFEnvVar& v : s.vars)
        if (v.key == key && !v.isSecret.value_or(false)) {
            Clipboard::setText(v.value.value_or(QString()));
            m_list->markCopied(key);
            return;
        }
}

// ---- actions --------------------------------------------------------------

void VariablesTab::mutate(const ApiPath& path, const QString& method, const std::optional<QJsonObject>& body,
                          std::function<void(const HttpResult&)> done)
{
    // The request is tied to the session, so closing the tab does not end it. The done function
    // runs only while the tab lives, which is what lets callers capture a bare this.
    QPointer<VariablesTab> self(this);
    api().call<HttpReply>(path, method, body, m_session, [self, done](const HttpResult& r) {
        if (self)
            done(r);
    }, ErrorRule::ServiceConfig);
}

// After a change the server applied: reload, then offer the redeploy.
void VariablesTab::finishChange(const QString& tag)
{
    QPointer<VariablesTab> self(this);
    // The flags are set after the reload, so the action counts as busy until the new list is in.
    // This also happens when the reload fails: the server has applied the change, so a redeploy is
    // still worth offering.
    reload(m_session, [self, tag] {
        if (!self)
            return;
        self->s.needsRedeploy = true;
        // The result of an earlier deploy no longer describes the changed variables.
        self->s.deployMsg.reset();
        self->s.busy.reset();
        self->refresh();
        emit self->actionFinished(tag);
    });
}

void VariablesTab::add()
{
    if (s.newKey.isEmpty())
        return;
    // Set before the refresh so that the Add button is disabled while the request runs.
    s.busy = QStringLiteral("add");
    s.problem.reset();
    refresh();
    const QJsonObject body{{"key", s.newKey}, {"value", s.newValue}, {"isSecret", s.newSecret}};
    mutate(ServicePaths::env(ctx.ref.path()), QStringLiteral("POST"), body, [this](const HttpResult& r) {
        if (!r.ok()) {
            // The form stays open with its inputs after a failure, so the user can try again
            // without retyping.
            s.problem = SFNet::text(r.error(), QStringLiteral("Could not add the variable."));
            s.busy.reset();
            refresh();
            emit actionFinished(QStringLiteral("add"));
            return;
        }
        // No refresh is needed here; the reload in finishChange() shows the closed form together
        // with the new list.
        s.showAdd = false;
        s.newKey.clear();
        s.newValue.clear();
        s.newSecret = false;
        finishChange(QStringLiteral("add"));
    });
}

// The secret flag is looked up and sent along with the value, so editing a secret keeps it a
// secret.
void VariablesTab::saveEdit(const QString& key)
{
    bool secret = false;
    for (const SFEnvVar& v : s.vars)
        if (v.key == key)
            secret = v.isSecret.value_or(false);
    // Here busy holds the variable's key rather than an action word. An edited row has no spinner
    // in its layout, so what the user sees is the disabled Save button.
    s.busy = key;
    s.problem.reset();
    refresh();
    const QJsonObject body{{"key", key}, {"value", s.editValue}, {"isSecret", secret}};
    mutate(ServicePaths::env(ctx.ref.path()), QStringLiteral("POST"), body, [this, key](const HttpResult& r) {
        if (!r.ok()) {
            // s.editing and the typed value are left alone, so the editor stays open with its text
            // after a failure.
            s.problem = SFNet::text(r.error(), QStringLiteral("Could not save ") + key + QStringLiteral("."));
            s.busy.reset();
            refresh();
            emit actionFinished(key);
            return;
        }
        s.editing.reset();
        s.editValue.clear();
        finishChange(key);
    });
}

void VariablesTab::confirm(const Ask& ask)
{
    Confirmation c;
    c.title = askTitle(ask);
    c.message = askMessage(ask);
    switch (ask.kind) {
    case Ask::Kind::Delete:
        // Qt reads a single "&" in a button label as the mark of a shortcut letter, so it is
        // doubled: "A&B" becomes "A&&B" and shows as "A&B". The title is not a button label and
        // keeps the key as it is.
        c.confirm = QStringLiteral("Delete ") + QString(ask.key).replace(QLatin1Char('&'), QStringLiteral("&&"));
        c.destructive = true;
        break;
    case Ask::Kind::SaveRaw:
        c.confirm = QStringLiteral("Replace variables");
        c.destructive = true;
        break;
    case Ask::Kind::Redeploy:
        c.confirm = QStringLiteral("Redeploy");
        break;
    }
    // The question is captured by value, because askDelete() and the others pass a temporary that
    // may be gone when the user answers.
    Confirmer::confirm(this, c, this, [this, ask] {
        switch (ask.kind) {
        case Ask::Kind::Delete: return remove(ask.key);
        case Ask::Kind::SaveRaw: return saveRaw();
        case Ask::Kind::Redeploy: return redeploy();
        }
    });
}

void VariablesTab::askDelete(const QString& key) { confirm({Ask::Kind::Delete, key}); }
void VariablesTab::askRedeploy() { confirm({Ask::Kind::Redeploy, {}}); }
void VariablesTab::askSaveRaw() { confirm({Ask::Kind::SaveRaw, {}}); }

void VariablesTab::dismissRedeploy()
{
    // Only the banner goes away; the next change that the server applies raises it again.
    s.needsRedeploy = false;
    refresh();
}

void VariablesTab::remove(const QString& key)
{
    // With the key in busy, the row shows its spinner until the reload after the delete has
    // answered.
    s.busy = key;
    s.problem.reset();
    refresh();
    // An empty, "." or ".." key fails here with nothing sent.
    mutate(ServicePaths::envVar(ctx.ref.path(), key), QStringLiteral("DELETE"), std::nullopt,
           [this, key](const HttpResult& r) {
               if (!r.ok()) {
                   // A key that cannot form a request path gets its own explanation; other
                   // failures use the general text.
                   s.problem = r.error().kind() == APIError::Kind::BadUrl
                       ? VariablesText::deleteRefusal(key)
                       : SFNet::text(r.error(), QStringLiteral("Could not delete ") + key + QStringLiteral("."));
                   s.busy.reset();
                   refresh();
                   emit actionFinished(key);
                   return;
               }
               finishChange(key);
           });
}

void VariablesTab::redeploy()
{
    // Matches the test in refresh() that disables the banner's Redeploy button while an action
    // runs.
    s.busy = QStringLiteral("deploy");
    refresh();
    mutate(ServicePaths::deploy(ctx.ref.path()), QStringLiteral("POST"), std::nullopt, [this](const HttpResult& r) {
        if (r.ok()) {
            // Cleared on success only, so after a failed deploy the banner stays and can be used
            // again. The variables do not change here, so no reload follows.
            s.needsRedeploy = false;
            s.deployMsg = SFMsg{true, QStringLiteral("Deploy started.")};
            // The callback is optional and is told only about a deploy that started.
            if (ctx.onChanged)
                ctx.onChanged();
        } else {
            s.deployMsg = SFMsg{false, SFNet::text(r.error(), QStringLiteral("Deploy failed."))};
        }
        s.busy.reset();
        refresh();
        emit actionFinished(QStringLiteral("deploy"));
    });
}

void VariablesTab::saveRaw()
{
    s.busy = QStringLiteral("save");
    s.problem.reset();
    // The plan is made from the loaded variables, the text they gave and the text now in the box.
    // It holds either the posts and deletes to send or a refusal.
    VariablesText::Plan plan = VariablesText::plan(s.vars, s.rawOriginal, s.rawText);
    // A refusal ends the save before a request is sent, and the text in the box stays as typed.
    if (plan.refusal) {
        s.problem = *plan.refusal;
        s.busy.reset();
        refresh();
        emit actionFinished(QStringLiteral("save"));
        return;
    }
    // Kept apart from s.rawText because the box can still be edited while the job runs;
    // rawSaveEnded() needs the text that was sent.
    m_savingText = s.rawText;
    refresh();
    // Not deleted here: the job belongs to the session and removes itself when it ends.
    auto* job = new VariablesSaveJob(m_session, ctx.ref.path(), std::move(plan), this);
    job->start();
}

void VariablesTab::rawSaveEnded(const std::optional<SFError>& error)
{
    QPointer<VariablesTab> self(this);
    if (!error) {
        // What was sent now counts as the original. If the reload fails, the saved text is then
        // not offered for saving a second time.
        s.rawOriginal = m_savingText;
        // Must be set before the reload, which rebuilds the raw text only in simple mode.
        s.mode = QStringLiteral("simple");
        reload(m_session, [self] {
            if (!self)
                return;
            self->s.needsRedeploy = true;
            self->s.deployMsg.reset();
            self->s.busy.reset();
            self->refresh();
            emit self->actionFinished(QStringLiteral("save"));
        });
        return;
    }
    // Made into text before the reload, because the error is a reference that need not last until
    // the later callback.
    const QString text =
        SFNet::text(*error, QStringLiteral("Could not save. Some variables may not have been applied — check the list."));
    // Reloads after a failure too, since the requests before it were applied: if the third of five
    // fails, two changes are already on the server. The mode stays raw, so the typed text is kept
    // for another try.
    reload(m_session, [self, text] {
        if (!self)
            return;
        // The reload's own error, if any, replaces it only when it failed too.
        if (!self->s.problem)
            self->s.problem = text;
        self->s.busy.reset();
        self->refresh();
        emit self->actionFinished(QStringLiteral("save"));
    });
}

void VariablesTab::resizeEvent(QResizeEvent* event)
{
    // The limit follows the tab's height with a floor: a tab 900 px high gives the list up to 860,
    // while one 300 px high gives 320 rather than 260.
    TabView::resizeEvent(event);
    // A screenful of rows at most: a long list scrolls inside, a short one
    // shows whole.
    m_list->setMaxVisibleHeight(std::max(320, height() - 40));
}
