// The editable sections of the Settings tab: general, build, health,
// resources, registry, configuration as code, workspace move and danger zone.
#include "user/tabs/serviceconfig/SettingsTab.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "core/paths/ServicePaths.h"
#include "core/paths/WorkspacePaths.h"
#include "kit/controls/Label.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/StatusLine.h"
#include "kit/panel/SBSolidButton.h"
#include "kit/panel/SBTextButton.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Lays the widgets side by side with an equal stretch, so two fields share the free width in
// halves and three in thirds. The returned widget becomes their parent through the layout.
QWidget* row(std::initializer_list<QWidget*> items, int spacing = 8)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget* i : items)
        h->addWidget(i, 1);
    return w;
}

// The tinted frame of the danger zone.
class DangerFrame : public RoundedFrame {
public:
    DangerFrame() : RoundedFrame(8, Theme::alpha(Theme::bad(), 0.05), Theme::alpha(Theme::bad(), 0.30)) {}
};

// The fixed width of 16 is larger than the icon sizes used here, 12 and 13, so the texts beside
// different icons start at the same place.
QWidget* iconLabel(const QString& symbol, const QColor& tone, int px = 12)
{
    auto* l = new QLabel;
    l->setPixmap(Icons::pixmap(symbol, tone, px, 2.0));
    l->setFixedWidth(16);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

// ---- general ---------------------------------------------------------------

QWidget* SettingsTab::buildGeneral()
{
    // The section's key, "general", links three things: the Save button, the message line and the
    // save itself. They have to use the same string, or progress and results will not reach this
    // section. The other sections follow the same pattern.
    auto* s = new SFSection(QStringLiteral("gearshape"), QStringLiteral("General Settings"),
                            QStringLiteral("Basic information about this service."), Theme::info());
    s->setTrailing(makeSaveButton(QStringLiteral("general"), QStringLiteral("Save"), [this] { saveGeneral(); }));
    m_name = new SFInput(QString(), false);
    m_name->setAccessibleName(QStringLiteral("Service Name"));
    // textEdited fires for the user's typing but not for setText(), so writing the form back into
    // the field does not return here as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { f.name = t; });
    // The slug is shown but cannot be edited. It is a label with selectable text, and the plain
    // format keeps anything in it from being read as markup.
    m_slug = new QLabel;
    m_slug->setTextFormat(Qt::PlainText);
    m_slug->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_slug->setFont(PGFont::system(12));
    m_slug->setMinimumHeight(28);
    m_slug->setContentsMargins(8, 0, 8, 0);
    // The background takes the canvas colour apart because the style sheet needs it with an alpha
    // of 128, about half of 255. The colours are read once, while the section is built.
    m_slug->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,128); border: 1px solid %4; "
                                         "border-radius: 6px; color: %5; }")
                              .arg(Theme::canvas().red())
                              .arg(Theme::canvas().green())
                              .arg(Theme::canvas().blue())
                              .arg(Theme::border().name(), Theme::faint().name()));
    s->addContent(row({new SFField(QStringLiteral("Service Name"), m_name),
                       new SFField(QStringLiteral("Internal Slug"), m_slug)}));
    m_desc = new SFInput(QStringLiteral("e.g. API backend"), false);
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString& t) { f.desc = t; });
    s->addContent(new SFField(QStringLiteral("Description (optional)"), m_desc));
    s->addContent(msgLine(QStringLiteral("general")));
    return s;
}

// The body is made from the form at the moment of the press. True is passed so that the canvas
// updates its lists after the save.
void SettingsTab::saveGeneral() { savePatch(QStringLiteral("general"), f.generalBody(), true); }

// A section saved with one PATCH of the service: on success the form reloads
// (and, when `changesCanvas`, the canvas reloads its lists) before the
// section says "Saved.".
void SettingsTab::savePatch(const QString& key, const QJsonObject& body, bool changesCanvas)
{
    // The request is handed m_sessionObj, not the tab, so a save may finish after the tab has
    // closed. Both the guard and the copy of the context are taken before it starts.
    QPointer<SettingsTab> self(this);
    const TabContext c = ctx;
    // runSave() supplies done, and each path through the reply has to end in it, directly or
    // through finish; otherwise the section would be left without a result.
    runSave(key, [this, self, c, body, changesCanvas](Finish done) {
        api().call<HttpReply>(c.ref.path(), QStringLiteral("PATCH"), body, m_sessionObj,
                    [self, c, done, changesCanvas](const HttpResult& r) {
                        if (!r.ok())
                            return done(r.error());
                        // Captures no tab, only the copied context and done, so it can run in
                        // either branch below. The canvas is told before the section reports its
                        // result.
                        auto finish = [c, done, changesCanvas] {
                            if (changesCanvas && c.onChanged)
                                c.onChanged();
                            done(std::optional<QString>());
                        };
                        // While the tab lives, finish waits for the reload, so the fields show the
                        // stored values when the result appears. Without a tab it runs at once.
                        if (self)
                            self->reload(self->m_sessionObj, finish);
                        else
                            finish();
                    }, ErrorRule::ServiceConfig);
    });
}

// ---- build -----------------------------------------------------------------

QWidget* SettingsTab::buildBuild()
{
    auto* s = new SFSection(QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("Build & Deploy"),
                            QStringLiteral("How your service is built and deployed."), Theme::ok());
    s->setTrailing(makeSaveButton(QStringLiteral("build"), QStringLiteral("Save"), [this] { saveBuild(); }));
    auto* branchHolder = new QWidget;
    auto* bh = new QHBoxLayout(branchHolder);
    bh->setContentsMargins(0, 0, 0, 0);
    // The select is created with no options and no chosen value; the section is built before a
    // record has to be there.
    m_branch = new PGSelect({}, QVariant(), std::nullopt, branchHolder);
    bh->addWidget(m_branch, 1);
    m_startCmd = new SFInput(QStringLiteral("node server.js"), true);
    connect(m_startCmd, &QLineEdit::textEdited, this, [this](const QString& t) { f.startCmd = t; });
    s->addContent(row({new SFField(QStringLiteral("Deployment Branch"), branchHolder),
                       new SFField(QStringLiteral("Start Command"), m_startCmd)}));
    m_buildCmd = new SFInput(QStringLiteral("npm run build"), true);
    connect(m_buildCmd, &QLineEdit::textEdited, this, [this](const QString& t) { f.buildCmd = t; });
    m_dockerfile = new SFInput(QStringLiteral("Dockerfile"), true);
    connect(m_dockerfile, &QLineEdit::textEdited, this, [this](const QString& t) { f.dockerfile = t; });
    // Both fields sit in one row widget that is kept as a member, so they can be handled together.
    // What is saved from this section also depends on whether the service comes from a repository.
    m_repoRow = row({new SFField(QStringLiteral("Build Command"), m_buildCmd),
                     new SFField(QStringLiteral("Dockerfile Path"), m_dockerfile)});
    s->addContent(m_repoRow);

    auto group = [this](SFSwitch* sw, const QString& title, const QString& sub) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        // The visible title is a separate label, so the switch needs the title as its own
        // accessible name.
        sw->setAccessibleName(title);
        h->addWidget(sw, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(Label::plain(title, PGFont::system(11.5), Theme::text(), nullptr));
        texts->addWidget(Label::plain(sub, PGFont::system(9.5), Theme::faint(), nullptr));
        h->addLayout(texts);
        return w;
    };
    // The switches send their change as soon as they are flipped and do not wait for the section's
    // Save button.
    m_auto = new SFSwitch(false, [this](bool on) { toggleAuto(on); });
    m_pr = new SFSwitch(false, [this](bool on) { togglePr(on); });
    auto* switches = new QWidget;
    auto* sh = new QHBoxLayout(switches);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(20);
    sh->addWidget(group(m_auto, QStringLiteral("Auto Deploy"), QStringLiteral("on push")));
    sh->addWidget(group(m_pr, QStringLiteral("PR Previews"), QStringLiteral("per PR")));
    sh->addStretch(1);
    s->addContent(switches);
    s->addContent(msgLine(QStringLiteral("build")));
    return s;
}

// isRepo() is passed in because the body is built differently for a service that has a repository.
void SettingsTab::saveBuild() { savePatch(QStringLiteral("build"), f.buildBody(isRepo()), true); }

namespace {
// Flips a switch at once and sends it; a refusal turns it back and reports
// under Build & Deploy.
void sendToggle(SettingsTab* tab, const API& api, QObject* owner, const ApiPath& path, bool on,
                std::function<void(SettingsTab*, bool)> set, std::function<void(SettingsTab*, const QString&)> fail)
{
    set(tab, on);
    // Taken before the request because the reply can outlive the tab. In that case there is no
    // form to turn back, so the callback just returns.
    QPointer<SettingsTab> self(tab);
    api.call<HttpReply>(path, QStringLiteral("POST"), QJsonObject{{"enabled", on}}, owner,
                [self, on, set, fail](const HttpResult& r) {
                    if (!self)
                        return;
                    // A refusal first restores the opposite of what was sent and then reports.
                    // After switching on fails, the switch is off again and the message explains
                    // why.
                    if (!r.ok()) {
                        set(self, !on);
                        fail(self, SFNet::text(r.error(), QStringLiteral("Failed")));
                    }
                    // Emitted after success and failure alike; it marks the end of the request,
                    // not its result.
                    emit self->actionFinished(QStringLiteral("toggle"));
                }, ErrorRule::ServiceConfig);
}
} // namespace

// The two lambdas take the tab as a parameter and capture nothing. sendToggle() can call them
// later with the pointer it has just checked, where a captured this might be stale.
void SettingsTab::toggleAuto(bool on)
{
    sendToggle(
        this, api(), m_sessionObj, ServicePaths::autoDeploy(ctx.ref.path()), on,
        [](SettingsTab* t, bool v) {
            t->f.autoDeploy = v;
            t->refresh();
        },
        [](SettingsTab* t, const QString& text) {
            // Uses the "build" key because the switches have no message line of their own. The
            // insert replaces an earlier message of that section.
            t->f.msgs.insert(QStringLiteral("build"), SFMsg{false, text});
            t->refresh();
        });
}

// Works like toggleAuto() with its own address and form field. Both report on the same line, so
// the later failure is the one that shows.
void SettingsTab::togglePr(bool on)
{
    sendToggle(
        this, api(), m_sessionObj, ServicePaths::prPreview(ctx.ref.path()), on,
        [](SettingsTab* t, bool v) {
            t->f.prPreview = v;
            t->refresh();
        },
        [](SettingsTab* t, const QString& text) {
            t->f.msgs.insert(QStringLiteral("build"), SFMsg{false, text});
            t->refresh();
        });
}

// ---- health ----------------------------------------------------------------

QWidget* SettingsTab::buildHealth()
{
    auto* s = new SFSection(QStringLiteral("heart.text.square"), QStringLiteral("Health Check"),
                            QStringLiteral("Ensure your service is healthy and reachable."), Theme::bad());
    s->setTrailing(makeSaveButton(QStringLiteral("health"), QStringLiteral("Save"), [this] { saveHealth(); }));
    m_hcPath = new SFInput(QStringLiteral("/health"), true);
    // Each keystroke updates the form and the chips. The chips alone are redrawn, which leaves the
    // other fields undisturbed during typing.
    connect(m_hcPath, &QLineEdit::textEdited, this, [this](const QString& t) {
        f.hcPath = t;
        refreshChips();
    });
    // The interval and the timeout share the limits 1 and 60, and retries have 1 and 30. The
    // starting values come from the form.
    m_hcInt = new SFIntInput(f.hcInt, 1, 60);
    m_hcInt->setAccessibleName(QStringLiteral("Interval (s)"));
    m_hcTo = new SFIntInput(f.hcTo, 1, 60);
    m_hcTo->setAccessibleName(QStringLiteral("Timeout (s)"));
    m_hcRetry = new SFIntInput(f.hcRetry, 1, 30);
    m_hcRetry->setAccessibleName(QStringLiteral("Retries"));
    // The numbers reach the form on commit, not with each keystroke, so a half-typed value is not
    // what gets saved. The path field above differs in this.
    connect(m_hcInt, &SFIntInput::committed, this, [this](qint64 v) { f.hcInt = v; });
    connect(m_hcTo, &SFIntInput::committed, this, [this](qint64 v) { f.hcTo = v; });
    connect(m_hcRetry, &SFIntInput::committed, this, [this](qint64 v) { f.hcRetry = v; });
    auto* pathField = new SFField(QStringLiteral("HTTP Path"), m_hcPath);
    pathField->setMinimumWidth(160);
    // Laid out by hand, since row() gives equal shares and the path needs more room. With
    // stretches 2, 1, 1 and 1, a row 524 wide has 500 left after three gaps of 8: about 200 for
    // the path and 100 for each number.
    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(pathField, 2);
    h->addWidget(new SFField(QStringLiteral("Interval (s)"), m_hcInt), 1);
    h->addWidget(new SFField(QStringLiteral("Timeout (s)"), m_hcTo), 1);
    h->addWidget(new SFField(QStringLiteral("Retries"), m_hcRetry), 1);
    s->addContent(r);
    auto* note
        = Label::plain(QStringLiteral("A failed health check marks the service unhealthy and may trigger a restart."),
                       PGFont::system(10.5), Theme::faint(), nullptr);
    note->setWordWrap(true);
    s->addContent(note);
    s->addContent(msgLine(QStringLiteral("health")));
    return s;
}

// False is passed, so saving the health check reloads the form but does not make the canvas reload
// its lists.
void SettingsTab::saveHealth() { savePatch(QStringLiteral("health"), f.healthBody(), false); }

// ---- resources ---------------------------------------------------------------

QWidget* SettingsTab::buildResources()
{
    auto* s = new SFSection(QStringLiteral("cpu"), QStringLiteral("Resources"),
                            QStringLiteral("Allocate compute resources for your service."), Theme::info());
    // The press leads to askResources(), not straight to a save. The button is also kept as a
    // member, unlike those of the other sections.
    m_resourcesButton = makeSaveButton(QStringLiteral("resources"), QStringLiteral("Save"), [this] { askResources(); });
    s->setTrailing(m_resourcesButton);

    // Builds one caption, slider and value line. The slider and the value label are reference
    // parameters, so the lambda stores the new widgets straight into the members passed by the
    // caller.
    auto sliderRow = [this](const QString& caption, QSlider*& slider, QLabel*& value, int max) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* cap = Label::plain(caption, PGFont::system(11), Theme::muted(), nullptr);
        // A fixed caption width makes both sliders start at the same point; the fixed value width
        // below does the same for their ends.
        cap->setFixedWidth(34);
        h->addWidget(cap);
        slider = new QSlider(Qt::Horizontal);
        // The slider works in step indexes, not in cores or megabytes. Single and page steps of 1
        // make both keys and clicks in the groove move by one entry.
        slider->setRange(0, max);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        slider->setAccessibleName(caption);
        Theme::setRole(slider, QPalette::Highlight, Theme::ok());
        h->addWidget(slider, 1);
        value = Label::plain(QString(), PGFont::system(12, QFont::DemiBold), Theme::text(), nullptr);
        value->setFixedWidth(70);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(value);
        return w;
    };
    auto* sliders = new QWidget;
    auto* sv = new QVBoxLayout(sliders);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(6);
    // The highest position is the index of the last step, so a list of five entries gives
    // positions 0 to 4.
    sv->addWidget(sliderRow(QStringLiteral("CPU"), m_cpu, m_cpuLabel, SFSteps::cpu().size() - 1));
    sv->addWidget(sliderRow(QStringLiteral("RAM"), m_mem, m_memLabel, SFSteps::mem().size() - 1));
    // Connected only after both sliders exist and have their ranges. Each handler passes its own
    // new index with the other one from the form. Unlike textEdited, valueChanged also fires for
    // changes made in code, but only when the value differs, so writing the same index back does
    // not start a loop.
    connect(m_cpu, &QSlider::valueChanged, this, [this](int v) { setSteps(v, f.memIdx); });
    connect(m_mem, &QSlider::valueChanged, this, [this](int v) { setSteps(f.cpuIdx, v); });

    auto* cost = new QWidget;
    // The fixed width keeps the sliders from changing length as the price text grows or shrinks.
    cost->setFixedWidth(120);
    auto* cv = new QVBoxLayout(cost);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(1);
    cv->addWidget(Label::plain(QStringLiteral("Est. cost"), PGFont::system(11), Theme::faint(), nullptr));
    m_costMain = Label::plain(QString(), PGFont::system(11, QFont::Medium), Theme::text(), nullptr);
    cv->addWidget(m_costMain);
    m_costFull = Label::plain(QString(), PGFont::system(11), Theme::faint(), nullptr);
    cv->addWidget(m_costFull);

    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    h->addWidget(sliders, 1);
    h->addWidget(cost, 0, Qt::AlignTop);
    s->addContent(r);
    s->addContent(msgLine(QStringLiteral("resources")));
    return s;
}

// The one place where a slider move enters the form. The refresh then brings the labels and the
// cost in line with the new steps.
void SettingsTab::setSteps(int cpuIdx, int memIdx)
{
    // Limits the index to the list: with five steps, 7 becomes 4 and -1 becomes 0. Each list must
    // hold at least one step, because std::clamp needs an upper bound that is not below the lower
    // one.
    f.cpuIdx = std::clamp(cpuIdx, 0, int(SFSteps::cpu().size()) - 1);
    f.memIdx = std::clamp(memIdx, 0, int(SFSteps::mem().size()) - 1);
    refresh();
}

// Only raises the question. The request is made in saveResources(), which sends the steps the form
// holds at that later time.
void SettingsTab::askResources() { confirmAsk({Ask::Kind::Resources, {}, {}}); }

void SettingsTab::saveResources()
{
    // Built before runSave(), so the request carries the steps as they were when the save began,
    // even if a slider moves meanwhile.
    const QJsonObject body = f.resourcesBody();
    QPointer<SettingsTab> self(this);
    const ApiPath path = ServicePaths::resources(ctx.ref.path());
    runSave(QStringLiteral("resources"), [this, self, path, body](Finish done) {
        api().call<HttpReply>(path, QStringLiteral("POST"), body, m_sessionObj, [self, path, done](const HttpResult& r) {
            if (!r.ok())
                return done(r.error());
            // Every field of the reply is optional: an empty body reads as {}.
            // The server applied the change whatever the body: the form reloads.
            const auto reply = API::decodeBody<SFResourcesReply>(path, r.value().body, true);
            // The decoded reply is carried through the reload and judged only afterwards. An
            // unreadable body is thus reported as an error, but over a form that already shows the
            // new resources.
            auto finish = [done, reply] {
                if (!reply.ok())
                    return done(reply.error());
                // The server's own wording is passed on. It is optional, so there may be no text.
                done(reply.value().message);
            };
            if (self)
                self->reload(self->m_sessionObj, finish);
            else
                finish();
        }, ErrorRule::ServiceConfig);
    });
}

// ---- registry ----------------------------------------------------------------

QWidget* SettingsTab::buildRegistry()
{
    auto* s = new SFSection(QStringLiteral("lock"), QStringLiteral("Private Registry"),
                            QStringLiteral("Pull private images using your registry credentials."), Theme::warn());
    s->setTrailing(makeSaveButton(QStringLiteral("registry"), QStringLiteral("Save"), [this] { saveRegistryPressed(); }));
    m_regUrl = new SFInput(QStringLiteral("ghcr.io"), true);
    m_regUrl->setAccessibleName(QStringLiteral("Registry"));
    // The host feeds the chips as well as the form, so they follow the typing; the username and
    // the token change the form alone.
    connect(m_regUrl, &QLineEdit::textEdited, this, [this](const QString& t) {
        f.regUrl = t;
        refreshChips();
    });
    m_regUser = new SFInput(QStringLiteral("org-or-user"), false);
    connect(m_regUser, &QLineEdit::textEdited, this, [this](const QString& t) { f.regUser = t; });
    // Starts empty, so a stored token is not filled in while the section is built.
    m_regTok = new SFSecretInput(QString());
    connect(m_regTok, &SFSecretInput::textEdited, this, [this](const QString& t) { f.regTok = t; });
    s->addContent(row({new SFField(QStringLiteral("Registry"), m_regUrl),
                       new SFField(QStringLiteral("Username"), m_regUser),
                       new SFField(QStringLiteral("Token / PAT"), m_regTok)}));
    s->addContent(msgLine(QStringLiteral("registry")));
    return s;
}

void SettingsTab::saveRegistryPressed()
{
    // An emptied host counts as a wish to remove the stored credentials, and because that loses
    // them the user is asked first. With nothing stored there is nothing to lose, so the call goes
    // on without a question.
    if (f.registryHost().isEmpty() && f.hasStoredRegistry()) {
        confirmAsk({Ask::Kind::ClearRegistry, {}, {}});
        return;
    }
    saveRegistry(false);
}

// Either removes or stores the credentials. The clear flag forces removal whatever the host field
// holds.
void SettingsTab::saveRegistry(bool clear)
{
    // The values are copied before the save starts, so editing the fields during the request
    // cannot mix old and new input.
    const QString host = f.registryHost();
    const QString user = f.regUser;
    const QString token = f.regTok;
    const ApiPath path = ServicePaths::registry(ctx.ref.path());
    QPointer<SettingsTab> self(this);
    runSave(QStringLiteral("registry"), [this, self, clear, host, user, token, path](Finish done) {
        // Makes the reply handler for both requests, which differ only in their success text. It
        // returns a second lambda that keeps the text until the reply arrives.
        auto after = [self, done](const QString& line) {
            return [self, done, line](const HttpResult& r) {
                if (!r.ok())
                    return done(r.error());
                if (!self)
                    return done(std::optional<QString>(line));
                // After a success the typed token is dropped from the form, before the reload
                // redraws the fields. After a failure it stays, so the user can correct the rest
                // and try again.
                self->f.regTok.clear();
                self->reload(self->m_sessionObj, [done, line] { done(std::optional<QString>(line)); });
            };
        };
        // An empty host takes this branch even when clear is false, so a save without a host is
        // sent as a removal and never as a POST with an empty address.
        if (clear || host.isEmpty()) {
            api().call<HttpReply>(path, QStringLiteral("DELETE"), std::nullopt, m_sessionObj,
                        after(QStringLiteral("Registry credentials cleared.")), ErrorRule::ServiceConfig);
            return;
        }
        // Checked inside runSave(), so the complaint appears in the section like a server error.
        // The status is 0 because no request was made: "ghcr.io" with a user but no token stops
        // here.
        if (user.isEmpty() || token.isEmpty())
            return done(APIError::http(0, QStringLiteral("Enter the username and the token to save the registry.")));
        api().call<HttpReply>(path, QStringLiteral("POST"),
                    QJsonObject{{"registryUrl", host}, {"registryUsername", user}, {"registryPassword", token}},
                    m_sessionObj, after(QStringLiteral("Saved.")), ErrorRule::ServiceConfig);
    });
}

// ---- configuration as code -----------------------------------------------------

QWidget* SettingsTab::buildConfigAsCode()
{
    auto* s = new SFSection(QStringLiteral("doc.text"), QStringLiteral("Config as Code"),
                            QStringLiteral("Manage this service from a bremlo.yaml file in your repo."), Theme::info());
    auto* docs = new PGButton(QStringLiteral("View docs"), PGButton::Kind::Ghost, [this] { viewDocs(); });
    docs->setSymbol(QStringLiteral("arrow.up.right.square"));
    s->setTrailing(docs);
    // Fixed text of our own: the two commands in the monospaced font.
    auto* p = new QLabel;
    p->setTextFormat(Qt::RichText);
    p->setWordWrap(true);
    p->setFont(PGFont::system(11));
    Theme::setTextColor(p, Theme::muted());
    const QString mono = PGFont::mono(11).family().toHtmlEscaped();
    // Wraps a command in a span with the monospaced family and a lighter colour than the text
    // around it. It inserts the command as it stands, so it suits only literals without markup
    // characters.
    auto code = [&](const QString& t) {
        return QStringLiteral("<span style=\"font-family:'%1'; color:#EDEDED;\">%2</span>").arg(mono, t);
    };
    p->setText(QStringLiteral("Run ") + code(QStringLiteral("bremlo plan")) + QStringLiteral(" / ")
               + code(QStringLiteral("bremlo up"))
               + QStringLiteral(", or it auto-applies on each deploy. Define settings, CPU/RAM, env and domains as code."));
    s->addContent(p);
    return s;
}

void SettingsTab::viewDocs() { openWeb(QStringLiteral("bremlocli.md")); }

// ---- workspace move --------------------------------------------------------------

QWidget* SettingsTab::buildWorkspace()
{
    // The Move button in the heading opens a panel with the choice of workspace, and a second Move
    // button there asks for confirmation. The panel is a widget of its own so that it can be shown
    // and hidden as a whole.
    auto* s = new SFSection(QStringLiteral("folder.badge.gearshape"), QStringLiteral("Workspace"),
                            QStringLiteral("Move this service to another workspace."), Theme::info());
    m_moveOpen = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, [this] { openMove(); });
    s->setTrailing(m_moveOpen);
    auto* note
        = Label::plain(QStringLiteral("The domain, container, volumes and history come with it. Nothing restarts. "
                                      "Both workspaces have to belong to the same owner."),
                       PGFont::system(11), Theme::muted(), nullptr);
    note->setWordWrap(true);
    s->addContent(note);
    m_movePanel = new QWidget;
    auto* h = new QHBoxLayout(m_movePanel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // The only option at first is the placeholder, whose value is an empty slug. pickMove() relies
    // on this to tell that nothing has been chosen.
    m_moveTarget = new PGSelect({{QString(), QStringLiteral("Choose a workspace…")}}, QString(), std::nullopt);
    m_moveTarget->setAccessibleName(QStringLiteral("Target workspace"));
    h->addWidget(m_moveTarget);
    m_moveGo = new PGButton(QStringLiteral("Move"), PGButton::Kind::Ghost, [this] { pickMove(); });
    h->addWidget(m_moveGo);
    auto* cancel = new SBTextButton(QStringLiteral("Cancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelMove(); });
    h->addWidget(cancel);
    h->addStretch(1);
    s->addContent(m_movePanel);
    // A status line of its own, since errors of the move live in f.mvError and not among the
    // messages by section key.
    m_moveError = new StatusLine;
    s->addContent(m_moveError);
    return s;
}

void SettingsTab::setMoveTarget(const QString& slug)
{
    f.mvTarget = slug;
    refresh();
}

// Opens the panel at once and fills it when the list arrives. The list is requested on each
// opening, so workspaces added since the last time appear.
void SettingsTab::openMove()
{
    f.mvOpen = true;
    f.mvError.reset();
    refresh();
    // The slug is copied now, so the filter uses the workspace that was current when the request
    // was sent.
    const QString current = ctx.workspace.slug;
    api().get<SFWorkspaceNames>(WorkspacePaths::list(), this,
                                 [this, current](const Result<SFWorkspaceNames>& r) {
                                     if (r.isCancelled())
                                         return;
                                     if (r.ok()) {
                                         // Cleared only after a successful reply, so a failed
                                         // request leaves the options from an earlier opening in
                                         // place beside the error.
                                         f.mvOptions.clear();
                                         // The current workspace is left out, because moving a
                                         // service to where it already is makes no sense. With a,
                                         // b and c in the reply and b current, the choice is a or
                                         // c.
                                         for (const auto& w : r.value().projects)
                                             if (w.slug != current)
                                                 f.mvOptions.append({w.slug, w.name});
                                     } else {
                                         f.mvError = QStringLiteral("Could not load your workspaces");
                                     }
                                     refresh();
                                     emit actionFinished(QStringLiteral("move-list"));
                                 }, ErrorRule::ServiceConfig);
}

// Accepts the target only if it is among the loaded options, which also gives the name for the
// question. The placeholder's empty slug matches none of them, so pressing Move without a choice
// does nothing.
void SettingsTab::pickMove()
{
    for (const auto& [slug, name] : f.mvOptions) {
        if (slug == f.mvTarget) {
            confirmAsk({Ask::Kind::Move, slug, name});
            return;
        }
    }
}

// Forgets the target and the error but keeps the options; they are replaced by the next successful
// load.
void SettingsTab::cancelMove()
{
    f.mvOpen = false;
    f.mvTarget.clear();
    f.mvError.reset();
    refresh();
}

// Sends the confirmed move. On success the order matters, because the callbacks in the context may
// close the drawer and with it this tab.
void SettingsTab::doMove(const QString& slug)
{
    f.mvBusy = true;
    f.mvError.reset();
    refresh();
    QPointer<SettingsTab> self(this);
    const TabContext c = ctx;
    api().call<HttpReply>(ServicePaths::transfer(c.ref.path()), QStringLiteral("POST"), QJsonObject{{"targetProject", slug}},
                m_sessionObj, [self, c](const HttpResult& r) {
                    if (r.ok()) {
                        if (self) {
                            // The panel closes before the callbacks run, while mvBusy stays set so
                            // that the controls remain busy until they are done.
                            self->f.mvOpen = false;
                            self->refresh();
                        }
                        // The canvas reloads first and the drawer closes after it. Both callbacks
                        // come from the copied context, so they run even if the tab has gone.
                        if (c.onChanged)
                            c.onChanged();
                        if (c.close)
                            c.close();
                        // Checked a second time, because one of the two callbacks may have
                        // destroyed the tab since the first check.
                        if (self) {
                            self->f.mvBusy = false;
                            self->refresh();
                            emit self->actionFinished(QStringLiteral("move"));
                        }
                        return;
                    }
                    if (!self)
                        return;
                    // The panel stays open after a failure with the target still chosen, so the
                    // user can try again without starting over.
                    self->f.mvError = SFNet::text(r.error(), QStringLiteral("Move failed"));
                    self->f.mvBusy = false;
                    self->refresh();
                    emit self->actionFinished(QStringLiteral("move"));
                }, ErrorRule::ServiceConfig);
}

// ---- danger zone ------------------------------------------------------------------

QWidget* SettingsTab::buildDanger()
{
    // Built from a frame and not an SFSection: this zone has no Save button, just two actions that
    // each ask first.
    auto* frame = new DangerFrame;
    auto* col = new QVBoxLayout(frame);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(iconLabel(QStringLiteral("exclamationmark.triangle"), Theme::bad(), 13));
    head->addWidget(
        Label::plain(QStringLiteral("Danger Zone"), PGFont::system(13, QFont::DemiBold), Theme::bad(), nullptr));
    head->addWidget(Label::plain(QStringLiteral("Irreversible actions"), PGFont::system(10), Theme::faint(), nullptr));
    head->addStretch(1);
    col->addLayout(head);

    // Lays out one action as icon, title over subtitle, and button. The stretch before the button
    // pushes it to the right edge, so the buttons of both rows line up there.
    auto actionRow = [](const QString& icon, const QColor& tone, const QString& title, const QString& sub,
                        QWidget* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(8);
        h->addWidget(iconLabel(icon, tone));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(Label::plain(title, PGFont::system(12), Theme::text(), nullptr));
        texts->addWidget(Label::plain(sub, PGFont::system(10.5), Theme::faint(), nullptr));
        h->addLayout(texts);
        h->addStretch(1);
        h->addWidget(button);
        return h;
    };
    m_restart = new PGButton(QStringLiteral("Restart"), PGButton::Kind::Ghost, [this] { askRestart(); });
    col->addLayout(actionRow(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Restart Service"),
                             QStringLiteral("Zero-downtime rolling restart"), m_restart));
    m_delete = new SBSolidButton(QStringLiteral("Delete"), std::nullopt, Theme::bad(), Theme::white());
    connect(m_delete, &QAbstractButton::clicked, this, [this] { askDelete(); });
    col->addLayout(actionRow(QStringLiteral("trash"), Theme::bad(), QStringLiteral("Delete Service"),
                             QStringLiteral("Permanently delete this service and all data"), m_delete));
    col->addWidget(msgLine(QStringLiteral("danger")));
    return frame;
}

// Both only raise a question; restart() and deleteService() do the work and ask nothing
// themselves, so they should be reached through these.
void SettingsTab::askRestart() { confirmAsk({Ask::Kind::Restart, {}, {}}); }
void SettingsTab::askDelete() { confirmAsk({Ask::Kind::Delete, {}, {}}); }

void SettingsTab::restart()
{
    // Marks the zone as busy and removes the old message before the request, so an earlier result
    // does not look like the new one.
    f.saving = QStringLiteral("danger");
    f.msgs.remove(QStringLiteral("danger"));
    refresh();
    QPointer<SettingsTab> self(this);
    const TabContext c = ctx;
    api().call<HttpReply>(ServicePaths::restart(c.ref.path()), QStringLiteral("POST"), std::nullopt, m_sessionObj,
                [self, c](const HttpResult& r) {
                    // Comes before the check on self, since the canvas should show the restart
                    // even when the tab was closed in the meantime.
                    if (r.ok() && c.onChanged)
                        c.onChanged();
                    if (!self)
                        return;
                    // The success text says "Restarting…" because the reply confirms the request,
                    // not the end of the restart.
                    self->f.msgs.insert(QStringLiteral("danger"),
                                        r.ok() ? SFMsg{true, QStringLiteral("Restarting…")}
                                               : SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
                    self->f.saving.reset();
                    self->refresh();
                    emit self->actionFinished(QStringLiteral("danger"));
                }, ErrorRule::ServiceConfig);
}

void SettingsTab::deleteService()
{
    // Deletion has its own saving key, so it can be told from a restart, but it shares the
    // "danger" message line.
    f.saving = QStringLiteral("delete");
    f.msgs.remove(QStringLiteral("danger"));
    refresh();
    QPointer<SettingsTab> self(this);
    const TabContext c = ctx;
    api().call<HttpReply>(c.ref.path(), QStringLiteral("DELETE"), std::nullopt, m_sessionObj, [self, c](const HttpResult& r) {
        // The form is settled first and the callbacks run last, the reverse of restart(). Closing
        // the drawer may destroy the tab, and after that nothing here touches it.
        if (self) {
            self->f.saving.reset();
            // Only a failure leaves a message; after a success the drawer is asked to close, so
            // there would be no one to read it.
            if (!r.ok())
                self->f.msgs.insert(QStringLiteral("danger"),
                                    SFMsg{false, SFNet::text(r.error(), QStringLiteral("Failed"))});
            self->refresh();
            emit self->actionFinished(QStringLiteral("delete"));
        }
        // Outside the check on self, so a deletion that finishes after the tab has closed still
        // updates the canvas.
        if (r.ok()) {
            if (c.onChanged)
                c.onChanged();
            if (c.close)
                c.close();
        }
    }, ErrorRule::ServiceConfig);
}

// ---- editing hooks ---------------------------------------------------------

void SettingsTab::setField(const QString& key, const QString& value)
{
    // Two parallel arrays tie each key to its form field by position. A new field has to be added
    // to both at the same place, and the loop bound of 9 has to grow with them.
    QString* fields[] = {&f.name, &f.desc, &f.startCmd, &f.buildCmd, &f.dockerfile, &f.hcPath, &f.regUrl, &f.regUser, &f.regTok};
    const char* names[] = {"name", "desc", "startCmd", "buildCmd", "dockerfile", "hcPath", "regUrl", "regUser", "regTok"};
    for (int i = 0; i < 9; ++i) {
        if (key == QLatin1String(names[i])) {
            *fields[i] = value;
            // Refreshes everything, since a value set from code has not passed through the input
            // and must still be written to it. An unknown key falls out of the loop and changes
            // nothing.
            refresh();
            return;
        }
    }
}

void SettingsTab::setHealthNumber(const QString& key, qint64 value)
{
    // As the user would: type the number and commit it.
    SFIntInput* input = key == QLatin1String("hcInt") ? m_hcInt : key == QLatin1String("hcTo") ? m_hcTo : m_hcRetry;
    // setText() alone does not commit. For the key "hcTo" and the value 15 this puts "15" into the
    // timeout field, and the signal below then makes the input take it. Any key other than "hcInt"
    // and "hcTo" goes to the retries field.
    input->setText(QString::number(value));
    // Emitted by hand because the field was not left and Enter was not pressed. The value thus
    // takes the input's own commit path and is not written straight to the form.
    emit input->editingFinished();
}
