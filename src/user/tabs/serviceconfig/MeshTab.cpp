/*
 * Shows whether one service is on the workspace's private network and lets an owner or admin turn
 * that on or off, make the service private or run a check. While the tab is visible a poller calls
 * load, which joins three reads into the state `s`; refresh then rebuilds the whole content from
 * `s` when it differs from the copy last drawn. Writes start from a confirmation, set `busy`, and
 * after a success load again before `busy` drops, so the controls come back on fresh data. Typing
 * a name is the exception to the rebuild: it updates a few widgets in place.
 */
#include "user/tabs/serviceconfig/MeshTab.h"
#include "kit/ShownText.h"

#include "core/Fmt.h"
#include "core/Join.h"
#include "core/Poller.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/paths/MeshPaths.h"
#include "core/serviceconfig/SFMeshPolicyText.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/Pill.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Card.h"
#include "kit/frames/TabScroll.h"
#include "kit/controls/PGPlainButton.h"
#include "user/tabs/serviceconfig/SFControls.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A wrapping text with monospaced runs; `parts` alternate plain and mono.
Label* mixedText(const QStringList& parts, qreal px, qreal monoPx, const QColor& color, const QColor& monoColor)
{
    // Plain runs sit at even indexes and mono runs at odd ones, so a list that starts with a mono
    // run needs an empty string first. With {"see ", "SOCK", " now"} just "SOCK" gets the span.
    // Each run is escaped, since callers also pass values that come from the server.
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString t = parts.at(i).toHtmlEscaped();
        // Colour and text go in by one two-argument arg call, the last of the chain, so a percent
        // sign followed by a digit inside the text is not taken for another placeholder.
        if (i % 2)
            html += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; color:%3;\">%4</span>")
                        .arg(PGFont::mono(monoPx).family().toHtmlEscaped())
                        .arg(monoPx)
                        .arg(monoColor.name(), t);
        else
            html += t;
    }
    auto* l = new Label(html);
    l->setTextFormat(Qt::RichText); // every run escaped above
    l->setFont(PGFont::system(px));
    Theme::setTextColor(l, color);
    l->setWordWrap(true);
    return l;
}

QHBoxLayout* hbox(int spacing)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    return h;
}

// The widget owns its effect: setting a new one or nullptr deletes the one before, so no pointer
// to it is kept here and repeated calls do not pile up effects.
void setHalfFaded(QWidget* w, bool half)
{
    if (!half) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(0.5);
    w->setGraphicsEffect(e);
}

SFHead* meshHead(const QString& sub)
{
    return new SFHead(QStringLiteral("point.3.filled.connected.trianglepath.dotted"), QStringLiteral("Mesh"), sub,
                      Theme::info());
}

// Where the socket sits unless the standard path is chosen. The off view names it in its hint, and
// the on view falls back to it when the agent reports no socket.
const QString defaultSocket = QStringLiteral("/var/run/bremlo-mesh/tailscaled.sock");

} // namespace

// ---- pure helpers -----------------------------------------------------------

std::pair<QString, QColor> MeshTab::state(const std::optional<QString>& status)
{
    // A missing status and an unfamiliar one are different cases: the first reads "unknown", the
    // second is shown as the server wrote it (last line), so a status added there still appears,
    // in the muted tone.
    if (!status)
        return {QStringLiteral("unknown"), Theme::muted()};
    const QString& s = *status;
    if (s == QLatin1String("running"))
        return {QStringLiteral("On the network"), Theme::ok()};
    if (s == QLatin1String("starting"))
        return {QStringLiteral("Starting"), Theme::info()};
    if (s == QLatin1String("waiting_image"))
        return {QStringLiteral("Preparing"), Theme::info()};
    if (s == QLatin1String("waiting_cert"))
        return {QStringLiteral("Getting HTTPS"), Theme::info()};
    if (s == QLatin1String("degraded"))
        return {QStringLiteral("Needs attention"), Theme::warn()};
    if (s == QLatin1String("stopped"))
        return {QStringLiteral("Stopped"), Theme::muted()};
    if (s == QLatin1String("error"))
        return {QStringLiteral("Error"), Theme::bad()};
    return {s, Theme::muted()};
}

bool MeshTab::nameOk(const QString& hostname)
{
    // One letter or digit, optionally followed by up to 61 letters, digits or dashes and a closing
    // letter or digit, so 63 characters at most. "a" and "my-app" pass; "my-" fails because the
    // optional group cannot end in a dash, and "My" fails on its capital, which is why setHostname
    // lowers the text first.
    static const QRegularExpression re(QStringLiteral("^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$"));
    return re.match(hostname).hasMatch();
}

QString MeshTab::sfRel(const std::optional<QString>& text, const QDateTime& now)
{
    // Missing, unreadable and very early dates all give the dash. The bound at the start of 2000
    // (UTC) catches placeholder times: "0001-01-01T00:00:00Z" would otherwise read as an age of
    // some two thousand years.
    const auto when = Fmt::date(text);
    static const QDateTime y2k(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    if (!when || !when->isValid() || *when <= y2k)
        return QStringLiteral("—");
    // The relative form may decline a date by returning nothing; the absolute stamp takes its
    // place then.
    if (auto r = Fmt::relative(*when, now, Fmt::RelativeRule::rounded()))
        return *std::move(r);
    return Fmt::stamp(text);
}

// Turns a check's report into either one line or a list of rows, never both; onView draws the rows
// just when `line` is unset. The report's own error comes first and hides its parts.
// `fallbackError` counts only without a report, and with neither the line says that no check has
// run, in the neutral tone.
MeshTab::CheckView MeshTab::checkRows(const std::optional<SFMeshReport>& report, const std::optional<QString>& fallbackError)
{
    CheckView v;
    if (report && report->error) {
        v.line = *report->error;
        v.lineBad = true;
        return v;
    }
    if (!report) {
        if (fallbackError) {
            v.line = *fallbackError;
            v.lineBad = true;
        } else {
            v.line = QStringLiteral("No check yet.");
        }
        return v;
    }
    // Picks the wording of one part. A part without an `ok` value counts as failed and goes
    // through `bad`; a part that is missing altogether gives an empty text, which onView shows as
    // a dash.
    auto text = [](const std::optional<SFMeshReportPart>& p, const std::function<QString(const SFMeshReportPart&)>& good,
                   const std::function<QString(const SFMeshReportPart&)>& bad) -> QString {
        if (!p)
            return {};
        return p->ok.value_or(false) ? good(*p) : bad(*p);
    };
    // Keeps "not reported" apart from "failed" in the row's data, although onView marks both with
    // a cross.
    auto flag = [](const std::optional<SFMeshReportPart>& p) { return p ? p->ok : std::optional<bool>(); };
    auto msg = [](const SFMeshReportPart& p) { return p.message.value_or(QString()); };
    v.rows.append({QStringLiteral("Network"), flag(report->tailnet),
                   text(report->tailnet,
                        [](const SFMeshReportPart& p) {
                            return p.name.value_or(QString()) + QStringLiteral(" · ")
                                + QStringList(p.ips.value_or(QList<QString>())).join(QStringLiteral(", "));
                        },
                        [](const SFMeshReportPart& p) { return p.message ? *p.message : p.state.value_or(QString()); }),
                   std::nullopt});
    v.rows.append({QStringLiteral("HTTPS"), flag(report->tls),
                   text(report->tls,
                        [](const SFMeshReportPart& p) {
                            // Whole days, the fraction dropped; a count that is
                            // not a finite 64-bit number shows as such.
                            const double days = p.daysLeft.value_or(0);
                            // A count of 41.9 shows as "41 days left", and -0.5 as "0". The bound
                            // stays below 2^63 (about 9.22e18) because converting a larger double,
                            // an infinity or a NaN to qint64 is undefined; those read "many".
                            QString n;
                            if (std::isfinite(days) && std::abs(days) < 9.0e18)
                                n = QString::number(qint64(std::trunc(days)));
                            else
                                n = QStringLiteral("many");
                            return p.name.value_or(QString()) + QStringLiteral(", ") + n + QStringLiteral(" days left");
                        },
                        msg),
                   std::nullopt});
    v.rows.append({QStringLiteral("App"), flag(report->backend),
                   text(report->backend,
                        [](const SFMeshReportPart& p) { return p.target.value_or(QString()) + QStringLiteral(" answers"); },
                        msg),
                   std::nullopt});
    // The three rows above are listed even when their part is missing; this one appears only when
    // the report has it. It is also the only row that carries a note, shown under its text.
    if (report->names)
        v.rows.append({QStringLiteral("Name"), report->names->ok,
                       text(report->names,
                            [](const SFMeshReportPart& p) {
                                return QStringLiteral("Devices find ") + p.name.value_or(QString()) + QStringLiteral(" at ")
                                    + p.address.value_or(QStringLiteral("—"));
                            },
                            msg),
                       report->names->note});
    return v;
}

// The chosen tag leads the list even when the policy does not name it, so the picker can always
// show the current choice. For "tag:web" and {"tag:db", "tag:web"} the result is {"tag:web",
// "tag:db"}; the others keep their order.
QStringList MeshTab::tagOptions(const QString& tag, const QStringList& tags)
{
    QStringList out{tag};
    for (const QString& t : tags)
        if (t != tag)
            out.append(t);
    return out;
}

// ---- the tab ------------------------------------------------------------------

MeshTab::MeshTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_sessionObj(session), m_poller(new Poller(pollMs, this))
{
    // The column must be known before the first refresh, which inserts the content into it. That
    // refresh draws the spinner, as nothing is loaded yet; the reads wait for showEvent.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);
    m_column = m_scroll->column();
    refresh(true);
}

const API& MeshTab::api() const { return m_sessionObj->api(); }

ApiPath MeshTab::meshPath() const { return MeshPaths::service(ctx.workspace.slug, ctx.node.slug()); }

// Empty until a row with a mesh agent has been loaded. The confirmation texts use it, and they are
// reached from the on view, where such a row exists.
QString MeshTab::url() const
{
    return s.row && s.row->mesh ? s.row->mesh->url.value_or(QString()) : QString();
}

void MeshTab::showEvent(QShowEvent* event)
{
    TabView::showEvent(event);
    // The slug is the default name. A name the user has edited survives hiding and showing the
    // tab; a field left empty gets the slug again.
    if (s.hostname.isEmpty())
        s.hostname = ctx.node.slug();
    // The poller's `done` goes through load, which calls it once the round has ended, whether the
    // reads succeeded or not.
    m_poller->start([this](const Poller::Done& done) { load(done); });
}

void MeshTab::hideEvent(QHideEvent* event)
{
    // Polling stops with the tab out of sight. A change already sent is not affected, because
    // write and checkNow give their requests to the session.
    m_poller->stop();
    TabView::hideEvent(event);
}

void MeshTab::load(std::function<void()> done)
{
    // The three reads run at once; the state changes when all have ended.
    struct Round {
        // The join's callback dereferences `services` without a test, so its part has to store a
        // result, good or bad, before the join ends. `status` and `tags` may stay empty: their
        // reads are allowed to fail without failing the round.
        std::optional<Result<SFMeshServices>> services;
        std::optional<SFMeshStatus> status;
        std::optional<QStringList> tags; // of the policy, when it was read
    };
    // The round outlives this function: the join and the parts share it through the pointer, and
    // each part fills its own field.
    auto round = std::make_shared<Round>();
    QPointer<MeshTab> self(this);
    auto join = Join::make([self, round, done] {
        if (self) {
            State& s = self->s;
            const Result<SFMeshServices>& r = *round->services;
            // A failed read of the services leaves the row, the rights and the tags of the last
            // good round in place, so one bad poll does not blank the tab. A cancelled read does
            // not even set a problem. Both still count as loaded below, which ends the spinner.
            if (!r.ok()) {
                if (!r.isCancelled())
                    s.problem = SFNet::text(r.error(), QStringLiteral("Mesh could not be loaded"));
            } else {
                s.available = r.value().available.value_or(false);
                // Cleared before the search, so a service that is no longer in the list loses its
                // old row and the tab falls back to the "not available" card.
                s.row.reset();
                for (const SFMeshRow& row : r.value().services) {
                    if (row.slug == self->ctx.node.slug()) {
                        s.row = row;
                        break;
                    }
                }
                // Without a status the role is empty and `canAct` turns false: the buttons that
                // change things disappear until a later round reads the role again. Rights are
                // never carried over from an earlier status once the services were read.
                const QString role = round->status ? round->status->role.value_or(QString()) : QString();
                s.canAct = role == QLatin1String("owner") || role == QLatin1String("admin");
                // When the policy could not be read, or there is none, the tags of an earlier
                // round stay in the picker. The user's chosen tag lives in `s.tag` and is not
                // touched by a load.
                if (round->tags)
                    s.tags = *round->tags;
                s.problem.reset();
            }
            s.loaded = true;
            self->refresh();
            emit self->loadFinished();
        }
        // Outside the test of `self`, so whoever waits for the round hears of its end even when
        // the tab is gone. Callers that use the tab in `done` guard it themselves.
        if (done)
            done();
    });
    // The replies (the server decides how long) are read off the main
    // thread, the policy's tags found there too.
    const QString& ws = ctx.workspace.slug;
    api().getAside<SFMeshServices>(MeshPaths::services(ws), this,
                                    join->part<SFMeshServices>([round](const Result<SFMeshServices>& r) {
                                        round->services = r;
                                    }), ErrorRule::ServiceConfig);
    api().getAside<std::optional<SFMeshStatus>>(MeshPaths::status(ws), this,
                                                 join->part<std::optional<SFMeshStatus>>(
                                                     [round](const Result<std::optional<SFMeshStatus>>& r) {
                                                         // Two tests, since a good reply may still hold no
                                                         // status.
                                                         if (r.ok() && r.value())
                                                             round->status = *r.value();
                                                     }), ErrorRule::ServiceConfig);
    const ApiPath policyPath = MeshPaths::policy(ws);
    auto tagsPart = join->part<std::optional<QStringList>>([round](const Result<std::optional<QStringList>>& r) {
        if (r.ok())
            round->tags = r.value();
    });
    // The policy is read in two steps: the raw reply arrives first, then decoding it and finding
    // the tags run aside. That work captures the path and the reply by value and uses no member of
    // the tab, which it must not do off the main thread.
    api().send(policyPath, this)->then(this, [this, policyPath, tagsPart](const HttpResult& r) {
        API::aside(
            this,
            [policyPath, r]() -> Result<std::optional<QStringList>> {
                const auto policy = API::decode<std::optional<SFMeshPolicy>>(policyPath, r, ErrorRule::ServiceConfig);
                // A failure and an absent policy end alike for the tab: `tags` stays empty in the
                // round and the picker keeps what it had.
                if (!policy.ok())
                    return policy.error();
                if (!policy.value())
                    return std::optional<QStringList>();
                return std::optional(SFMeshPolicyText::tagOwners(policy.value()->content, policy.value()->pendingTag));
            },
            tagsPart);
    });
}

// Runs on each edit of the name field. The lowered text is written back only when it differs, and
// the cursor is put back because setText moves it to the end: typing "X" in the middle of "my-app"
// would otherwise throw the cursor behind the last letter. It calls updateNameParts and not
// refresh, as a rebuild would replace the field being typed in.
void MeshTab::setHostname(const QString& text)
{
    s.hostname = text.toLower();
    if (m_nameInput && m_nameInput->value() != s.hostname) {
        const int pos = m_nameInput->cursorPosition();
        m_nameInput->setText(s.hostname);
        m_nameInput->setCursorPosition(pos);
    }
    updateNameParts();
}

// Brings the hint and the button in line with the name without a rebuild. Both pointers are null
// while a view without the form is drawn, hence the tests.
void MeshTab::updateNameParts()
{
    const bool ok = nameOk(s.hostname);
    if (m_nameHint) {
        m_nameHint->setText(ok ? s.hostname + QStringLiteral(".…") : QStringLiteral("Lowercase letters, digits and dashes."));
        Theme::setTextColor(m_nameHint, ok ? Theme::faint() : Theme::bad());
    }
    if (m_turnOn) {
        // The button is off while busy or for a bad name, but fades only for a bad name, so a
        // running change is not mistaken for an invalid entry.
        m_turnOn->setEnabled(!s.busy && ok);
        setHalfFaded(m_turnOn, !ok);
    }
    // The name is already on screen, so it is copied into the drawn state too. Otherwise the next
    // poll would find a difference, rebuild the content and take the focus away from the field.
    if (m_drawn)
        m_drawn->hostname = s.hostname;
}

// This and the two setters below change state the form shows, so refresh rebuilds it with the new
// value. They are called from the very control that gets replaced, which works because refresh
// deletes the old content later.
void MeshTab::setTag(const QString& tag)
{
    s.tag = tag;
    refresh();
}

void MeshTab::setOutbound(bool on)
{
    s.outbound = on;
    refresh();
}

void MeshTab::setStandardSocket(bool on)
{
    s.standardSocket = on;
    refresh();
}

// ---- confirmations and writes ------------------------------------------------

QString MeshTab::askTitle(Ask ask) const
{
    const QString slug = ctx.node.slug();
    switch (ask) {
    case Ask::TurnOn: return QStringLiteral("Turn on Mesh for ") + slug + QStringLiteral("?");
    case Ask::TurnOff: return QStringLiteral("Turn off Mesh for ") + slug + QStringLiteral("?");
    case Ask::MakePrivate: return QStringLiteral("Make ") + slug + QStringLiteral(" Mesh only?");
    case Ask::MakePublic: return QStringLiteral("Turn ") + slug + QStringLiteral("'s public domain on again?");
    }
    return {};
}

QString MeshTab::askMessage(Ask ask) const
{
    // The texts quote the state at the moment of asking: the name and tag from the form, or the
    // address and domain of the service as last loaded.
    switch (ask) {
    case Ask::TurnOn:
        return QStringLiteral("The app restarts once, without downtime. It joins the network as ") + s.hostname
            + QStringLiteral(" with ") + s.tag + QStringLiteral(".");
    case Ask::TurnOff: {
        // Two endings for one question: for a service that is Mesh only, turning Mesh off also
        // brings its public domain back, and the user is told so before confirming.
        const bool priv = s.row && s.row->mesh && s.row->mesh->privateOnly.value_or(false);
        return QStringLiteral("Devices can no longer reach ") + url() + QStringLiteral(". The app keeps running")
            + (priv ? QStringLiteral(" and its public domain answers again") : QStringLiteral(" with its public domain as before"))
            + QStringLiteral("; its Mesh socket and proxy settings go away with its next deploy.");
    }
    case Ask::MakePrivate:
        return QStringLiteral("Everyone on the internet gets 404 from its ") + serviceDomain()
            + QStringLiteral(" address and its custom domains, within a few seconds. Only devices in the network reach it, at ")
            + url()
            + QStringLiteral(".\n\nWebhooks, payment callbacks or anything else that calls the public address stops reaching it.");
    case Ask::MakePublic:
        return QStringLiteral("Its ") + serviceDomain()
            + QStringLiteral(" address and custom domains answer again, within a few seconds. Devices in the network keep "
                             "reaching it at ")
            + url() + QStringLiteral(".");
    }
    return {};
}

// Each of the four changes passes through here, and none is sent until the confirmation calls
// back. The two that cut off access are marked destructive. The callback reads `s` when it runs,
// not the texts built here.
void MeshTab::ask(Ask which)
{
    Confirmation c;
    c.title = askTitle(which);
    c.message = askMessage(which);
    switch (which) {
    case Ask::TurnOn: c.confirm = QStringLiteral("Turn on Mesh"); break;
    case Ask::TurnOff:
        c.confirm = QStringLiteral("Turn off");
        c.destructive = true;
        break;
    case Ask::MakePrivate:
        c.confirm = QStringLiteral("Make it Mesh only");
        c.destructive = true;
        break;
    case Ask::MakePublic: c.confirm = QStringLiteral("Turn it on"); break;
    }
    Confirmer::confirm(this, c, this, [this, which] {
        switch (which) {
        case Ask::TurnOn: return turnOn();
        case Ask::TurnOff: return turnOff();
        case Ask::MakePrivate: return setPrivate(true);
        case Ask::MakePublic: return setPrivate(false);
        }
    });
}

// Sends one change owned by the session (it finishes when the tab goes);
// `ok` reads a 2xx body into the success line, or none when it does not
// decode. After a success the tab reloads before `busy` drops.
void MeshTab::write(const ApiPath& path, const QJsonObject& body,
                    std::function<std::optional<QString>(const QByteArray&)> ok, const QString& failPrefix)
{
    // Set and drawn before the request leaves, so the controls that could start a second change
    // are already off while this one runs.
    s.busy = true;
    refresh();
    QPointer<MeshTab> self(this);
    // The session is the owner of the request, so the reply can arrive after the tab has been
    // deleted; `self` is tested before anything else is touched.
    api().call<HttpReply>(path, QStringLiteral("PUT"), body, m_sessionObj, [self, path, ok, failPrefix](const HttpResult& r) {
        if (!self)
            return;
        // Exactly one of the two ends up set. A 2xx whose body `ok` cannot read gives no line and
        // is turned into a decoding error, so it shows as a failure, behind the same prefix as a
        // refused request.
        std::optional<SFError> error;
        std::optional<QString> line;
        if (r.ok()) {
            line = ok(r.value().body);
            if (!line)
                error = APIError::decoding(API::pathWithoutQuery(path));
        } else {
            error = r.error();
        }
        // A failure drops `busy` at once and does not reload, so the form keeps what the user
        // entered and can be sent again.
        if (error) {
            self->s.note = SFMsg{false, failPrefix + SFNet::text(*error, QStringLiteral("Something went wrong"))};
            self->s.busy = false;
            self->refresh();
            emit self->actionFinished();
            return;
        }
        // The success banner is drawn first, while `busy` still holds the controls. They are
        // released when the reload ends, even if that reload failed; releasing them earlier would
        // offer actions that belong to the old row.
        self->s.note = SFMsg{true, *line};
        self->refresh();
        self->load([self] {
            if (!self)
                return;
            self->s.busy = false;
            self->refresh();
            emit self->actionFinished();
        });
    }, ErrorRule::ServiceConfig);
}

// Sends the whole form in one change. The reply decides the second sentence of the banner: a
// missing `restarting` is read as false, so a restart is promised only when the server reports
// one.
void MeshTab::turnOn()
{
    const ApiPath path = meshPath();
    write(path,
          QJsonObject{{"enabled", true}, {"tag", s.tag}, {"hostname", s.hostname}, {"outbound", s.outbound},
                      {"standardSocket", s.standardSocket}},
          [path](const QByteArray& body) -> std::optional<QString> {
              const auto r = API::decodeBody<SFMeshOnReply>(path, body, true);
              if (!r.ok())
                  return std::nullopt;
              return QStringLiteral("Mesh is on. ")
                  + (r.value().restarting.value_or(false)
                         ? QStringLiteral("The app restarts without downtime; the device joins in a minute or two.")
                         : QStringLiteral("The device joins once the service runs."));
          },
          QStringLiteral("Mesh could not be turned on: "));
}

// Only the switch itself is sent; the name, tag and options in `s` stay as they are, so the off
// form shows them again. A note from the server is added to the success line after a space.
void MeshTab::turnOff()
{
    const ApiPath path = meshPath();
    write(path, QJsonObject{{"enabled", false}},
          [path](const QByteArray& body) -> std::optional<QString> {
              const auto r = API::decodeBody<SFMeshOffReply>(path, body, true);
              if (!r.ok())
                  return std::nullopt;
              return QStringLiteral("Mesh is off for this service.")
                  + (r.value().note ? QStringLiteral(" ") + *r.value().note : QString());
          },
          QStringLiteral("Mesh could not be turned off: "));
}

// One function for both directions. The body of the reply is not read: each 2xx counts as success,
// and the line follows from what was asked.
void MeshTab::setPrivate(bool privateOnly)
{
    write(MeshPaths::servicePrivate(ctx.workspace.slug, ctx.node.slug()), QJsonObject{{"privateOnly", privateOnly}},
          [privateOnly](const QByteArray&) -> std::optional<QString> {
              return privateOnly ? QStringLiteral("Mesh only: the public domain answers 404")
                                 : QStringLiteral("The public domain answers again");
          },
          QStringLiteral("That did not work: "));
}

// Follows the pattern of write but sends a POST, asks for no confirmation and has a third outcome:
// a check that ran and found something broken. That one shows a red banner like an error, yet
// still reloads like a success.
void MeshTab::checkNow()
{
    if (s.busy)
        return;
    s.busy = true;
    refresh();
    const ApiPath path = MeshPaths::serviceCheck(ctx.workspace.slug, ctx.node.slug());
    QPointer<MeshTab> self(this);
    api().call<HttpReply>(path, QStringLiteral("POST"), QJsonObject{}, m_sessionObj, [self, path](const HttpResult& r) {
        if (!self)
            return;
        // A transport or server error is passed on as it is, and a body that does not decode
        // becomes an error as well, so the branch below covers both cases of "did not run".
        Result<SFMeshCheckReply> reply = r.ok() ? API::decodeBody<SFMeshCheckReply>(path, r.value().body)
                                                : Result<SFMeshCheckReply>(r.error());
        if (!reply.ok()) {
            self->s.note = SFMsg{false, QStringLiteral("The check did not run: ")
                                            + SFNet::text(reply.error(), QStringLiteral("Something went wrong"))};
            self->s.busy = false;
            self->refresh();
            emit self->actionFinished();
            return;
        }
        const SFMeshReport& rep = reply.value().report;
        // A missing `ok` counts as not answering. The fallback text points to the card of the last
        // check, which is drawn from the service's row, so the load below is needed before that
        // card can show anything newer.
        if (rep.ok.value_or(false))
            self->s.note = SFMsg{true, QStringLiteral("Everything answers")};
        else
            self->s.note = SFMsg{false, QStringLiteral("Something does not answer: ")
                                            + rep.error.value_or(QStringLiteral("See the check below."))};
        self->refresh();
        self->load([self] {
            if (!self)
                return;
            self->s.busy = false;
            self->refresh();
            emit self->actionFinished();
        });
    }, ErrorRule::ServiceConfig);
}

// ---- views ----------------------------------------------------------------------

void MeshTab::refresh(bool force)
{
    // Typing a name changes only its hint and the button; everything else is
    // drawn anew when the state it shows has changed.
    if (!force && m_drawn && *m_drawn == s)
        return;
    // Taken before the views are built, because offView ends in updateNameParts, which writes the
    // name into this copy.
    m_drawn = s;
    // Hidden now and deleted later: refresh often runs inside a click or pick handler of a widget
    // in the old content, and deleting it here would destroy the sender in the middle of its own
    // signal.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // These point into the old content and would dangle once it is deleted. offView sets them
    // again; in the other views they stay null, which setHostname and updateNameParts test for.
    m_turnOn = nullptr;
    m_nameHint = nullptr;
    m_nameInput = nullptr;
    m_content = new QWidget;
    auto* v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    if (s.note)
        v->addWidget(new SFBanner(s.note->text, s.note->ok ? Theme::ok() : Theme::bad(),
                                  s.note->ok ? QStringLiteral("checkmark.circle.fill")
                                             : QStringLiteral("exclamationmark.triangle.fill")));
    // The order of the cases matters. Nothing is said about availability before the first round
    // ends, and a problem is shown only when there is no row to draw: with one, the last good view
    // stays up through a failed poll. Mesh being absent or not allowed for this service comes
    // last.
    if (!s.loaded) {
        v->addWidget(new SFSpinner);
    } else if (s.problem && !s.row) {
        v->addWidget(new SFBanner(*s.problem, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill")));
    } else if (s.available && s.row && s.row->allowed.value_or(false)) {
        if (s.row->mesh)
            v->addWidget(onView(*s.row->mesh));
        else
            v->addWidget(offView());
    } else {
        auto* card = new Card(std::nullopt, 14);
        card->body()->addWidget(meshHead(QStringLiteral("Put this service on the workspace's private network, over HTTPS.")));
        card->body()->addWidget(Label::plain(s.available ? QStringLiteral("Mesh is not available for this service yet.")
                                                         : QStringLiteral("Mesh for services is not available yet."),
                                             PGFont::system(12), Theme::muted(), nullptr));
        v->addWidget(card);
    }
    // The new content goes in at the top, as the old one may still sit in the column until its
    // deferred deletion.
    m_column->insertWidget(0, m_content);
    // True for the first content only: the count is 1 then, and the stretch that keeps the content
    // at the top is added once. On later calls the stretch itself makes the count at least 2.
    if (m_column->count() == 1)
        m_column->addStretch(1);
}

QWidget* MeshTab::offView()
{
    auto* card = new Card(std::nullopt, 14);
    QVBoxLayout* b = card->body();
    b->setSpacing(14);
    b->addWidget(meshHead(
        QStringLiteral("Put this service on the workspace's private network as its own device, reached over HTTPS.")));
    b->addWidget(mixedText({QStringLiteral("Devices in the network open the service by its Mesh name, with a real "
                                           "certificate. The app learns who is calling: people's devices come with "),
                            QStringLiteral("Tailscale-User-Login"),
                            QStringLiteral(", and every caller can be checked with whois on the socket in "),
                            QStringLiteral("MESH_SOCKET"),
                            QStringLiteral(". The app's own settings, ports and domains stay as they are.")},
                           11.5, 11, Theme::muted(), Theme::text()));
    // Readers without the right get the explanation but no form. The name field, hint and button
    // are never created on this path, so their pointers remain null.
    if (!s.canAct) {
        b->addWidget(Label::plain(QStringLiteral("An admin of this workspace can turn Mesh on for this service."),
                                  PGFont::system(11), Theme::faint(), nullptr));
        return card;
    }
    auto* fields = new QWidget;
    auto* fl = hbox(10);
    fields->setLayout(fl);
    m_nameInput = new SFInput(QString(), true);
    // The name (the service's slug until edited) is held whole; one longer
    // than the field holds is replaced whole by what the user types.
    m_nameInput->setTooLong(FieldText::TooLong::Replace);
    m_nameInput->setValue(s.hostname);
    ShownText::setAccessibleName(m_nameInput, QStringLiteral("Name in the network"));
    // textEdited fires for the user's typing and not for setText, so the lowered text that
    // setHostname writes back does not call it again.
    connect(m_nameInput, &QLineEdit::textEdited, this, [this] { setHostname(m_nameInput->value()); });
    auto* nameCol = new QWidget;
    auto* nc = new QVBoxLayout(nameCol);
    nc->setContentsMargins(0, 0, 0, 0);
    nc->setSpacing(4);
    nc->addWidget(new SFField(QStringLiteral("Name in the network"), m_nameInput));
    m_nameHint = Label::plain(QString(), PGFont::system(10.5), Theme::faint(), nullptr);
    nc->addWidget(m_nameHint);
    fl->addWidget(nameCol, 1, Qt::AlignTop);
    QList<PGSelect::Option> options;
    for (const QString& t : tagOptions(s.tag, s.tags))
        options.append({t, t});
    auto* picker = new PGSelect(options, s.tag);
    picker->setFixedHeight(28);
    ShownText::setAccessibleName(picker, QStringLiteral("Tag"));
    connect(picker, &PGSelect::picked, this, [this](const QVariant& v) { setTag(v.toString()); });
    fl->addWidget(new SFField(QStringLiteral("Tag"), picker, QStringLiteral("Rules in the policy decide who reaches it.")),
                  1, Qt::AlignTop);
    // Turns the name and the tag off together while a change runs. The two checks below are not
    // inside this widget and get `s.busy` on their own.
    fields->setEnabled(!s.busy);
    b->addWidget(fields);

    auto* opts = new QVBoxLayout;
    opts->setSpacing(6);
    auto* outbound = new PGCheck(s.outbound, s.busy,
                                 QStringLiteral("Let the app reach devices in the network (MESH_HTTP_PROXY)"),
                                 [this](bool on) { setOutbound(on); });
    opts->addWidget(outbound);
    auto* sock = new PGCheck(s.standardSocket, s.busy,
                             QStringLiteral("Whois socket at the standard path, /var/run/tailscale/tailscaled.sock"),
                             [this](bool on) { setStandardSocket(on); });
    opts->addWidget(sock);
    auto* leave = mixedText({QStringLiteral("Leave this off if the app runs Tailscale itself, for example while moving "
                                            "from Tailscale: the socket then sits at "),
                             defaultSocket, QStringLiteral(" and can't get in its way.")},
                            10.5, 10.5, Theme::faint(), Theme::faint());
    leave->setContentsMargins(20, 0, 0, 0);
    opts->addWidget(leave);
    b->addLayout(opts);

    auto* row = hbox(10);
    row->addWidget(Label::plain(QStringLiteral("The app restarts once, without downtime."), PGFont::system(11),
                                Theme::faint(), nullptr));
    row->addStretch(1);
    // A press only asks; the request is sent by turnOn after the confirmation.
    m_turnOn = new PGButton(QStringLiteral("Turn on Mesh"), PGButton::Kind::Lime, [this] { ask(Ask::TurnOn); });
    m_turnOn->setSymbol(QStringLiteral("power"));
    m_turnOn->setBusy(s.busy);
    row->addWidget(m_turnOn);
    b->addLayout(row);
    // Has to come after the button and the hint exist: it fills the hint, which was created empty,
    // and sets the button's first state from the current name.
    updateNameParts();
    return card;
}

// `a` refers into `s.row`, which the next load replaces, so it may be read while building but not
// captured. The handlers below copy what they need or read `s` when they run.
QWidget* MeshTab::onView(const SFMeshAgent& a)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    // One reading of the clock serves both relative times, so "on since" and the last check are
    // measured from the same moment.
    const QDateTime now = Timers::current()->now();

    // Device.
    auto* dev = new Card(std::nullopt, 14);
    dev->body()->setSpacing(14);
    auto* top = hbox(8);
    auto* titleCol = new QVBoxLayout;
    titleCol->setSpacing(4);
    titleCol->addWidget(
        Label::plain(QStringLiteral("Mesh"), PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    const auto [label, tone] = state(a.status);
    auto* pill = new Pill(label, tone);
    pill->setObjectName(QStringLiteral("mesh-state"));
    titleCol->addWidget(pill, 0, Qt::AlignLeft);
    top->addLayout(titleCol);
    top->addStretch(1);
    if (s.canAct) {
        auto* check = new PGButton(QStringLiteral("Check now"), PGButton::Kind::Ghost, [this] { checkNow(); });
        check->setSymbol(QStringLiteral("arrow.clockwise"));
        check->setBusy(s.busy);
        check->setEnabled(!s.busy);
        top->addWidget(check, 0, Qt::AlignTop);
    }
    dev->body()->addLayout(top);
    auto* addr = hbox(6);
    addr->addWidget(new PGIcon(QStringLiteral("checkmark.shield"), Theme::ok(), QStringLiteral("Mesh address")));
    // Copied for the click handler, which can run long after `a` has been replaced. The copy
    // button is left out when the agent has no address yet.
    const QString u = a.url.value_or(QString());
    auto* open = PGPlainButton::link(u, PGFont::mono(12.5), Theme::text());
    open->setToolTip(plainTip(QStringLiteral("Open")));
    connect(open, &QAbstractButton::clicked, this, [u] { SFNet::openHTTPS(u); });
    addr->addWidget(open);
    if (a.url)
        addr->addWidget(new SFCopyButton(u));
    addr->addStretch(1);
    dev->body()->addLayout(addr);
    auto* facts = hbox(6);
    if (a.tag)
        facts->addWidget(new Pill(*a.tag, Theme::muted()));
    if (a.ipv4) {
        auto* ip = Label::plain(*a.ipv4, PGFont::mono(11), Theme::muted(), nullptr);
        ip->setTextInteractionFlags(Qt::TextSelectableByMouse);
        facts->addWidget(ip);
    }
    facts->addWidget(
        Label::plain(QStringLiteral("· on since ") + sfRel(a.since, now), PGFont::system(11), Theme::muted(), nullptr));
    facts->addStretch(1);
    dev->body()->addLayout(facts);
    if (a.statusReason && !a.statusReason->isEmpty()) {
        auto* reason = Label::plain(*a.statusReason, PGFont::system(11.5), Theme::warn(), nullptr);
        reason->setWordWrap(true);
        dev->body()->addWidget(reason);
    }
    // Alternates plain and mono runs as mixedText expects: seven entries, the socket at index 3
    // and the variable at 5, ending on a plain run. Keep an odd count when changing it, or the
    // fonts swap for all that follows.
    QStringList ex{QStringLiteral("Opens only for devices in the network that a rule lets through. People's devices arrive "
                                  "with "),
                   QStringLiteral("Tailscale-User-Login"),
                   QStringLiteral("; tagged ones (warehouse devices, servers) don't, so check them with whois on "),
                   a.socket.value_or(defaultSocket),
                   QStringLiteral(" (also in "),
                   QStringLiteral("MESH_SOCKET"),
                   QStringLiteral(").")};
    // The first sentence is appended to the last plain run and not added as an entry, which would
    // shift the alternation. The four new entries are mono, plain, mono, plain, so the list has
    // eleven and again ends on a plain run, to which the closing sentence below is added.
    if (a.outbound.value_or(false)) {
        ex.last() += QStringLiteral(" The app reaches devices through ");
        ex << QStringLiteral("MESH_HTTP_PROXY") << QStringLiteral(" or ") << QStringLiteral("MESH_SOCKS_PROXY")
           << QStringLiteral(".");
    }
    ex.last() += QStringLiteral(" Trust these only on this address: the public domain never passes them on.");
    dev->body()->addWidget(mixedText(ex, 11, 10.5, Theme::faint(), Theme::muted()));
    v->addWidget(dev);

    // Last check.
    auto* chk = new Card(std::nullopt, 14);
    chk->body()->setSpacing(14);
    auto* ch = hbox(8);
    auto* chCol = new QVBoxLayout;
    chCol->setSpacing(2);
    chCol->addWidget(
        Label::plain(QStringLiteral("Last check"), PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    if (a.lastGateAt) {
        // Called manual only when the stored check has a time and carries the flag; in all other
        // cases the check is credited to the last deploy.
        const bool manual = a.lastGate && a.lastGate->at && a.lastGate->manual.value_or(false);
        chCol->addWidget(Label::plain((manual ? QStringLiteral("Checked ") : QStringLiteral("At the last deploy "))
                                       + sfRel(a.lastGateAt, now), PGFont::system(11), Theme::muted(), nullptr));
    }
    ch->addLayout(chCol);
    ch->addStretch(1);
    if (a.lastGateAt)
        ch->addWidget(Label::plain(Fmt::stamp(a.lastGateAt), PGFont::system(10.5), Theme::faint(), nullptr), 0,
                      Qt::AlignTop);
    chk->body()->addLayout(ch);
    // The stored reason stands in when the check left no report. Without any check both arguments
    // are empty and the card says "No check yet."
    const CheckView cv = checkRows(a.lastGate ? a.lastGate->report : std::nullopt,
                                   a.lastGate ? a.lastGate->reason : std::nullopt);
    if (cv.line) {
        auto* line = Label::plain(*cv.line, PGFont::system(11.5), cv.lineBad ? Theme::bad() : Theme::muted(), nullptr);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        chk->body()->addWidget(line);
    } else {
        auto* rows = new QVBoxLayout;
        rows->setSpacing(0);
        for (qsizetype i = 0; i < cv.rows.size(); ++i) {
            const CheckRow& r = cv.rows.at(i);
            auto* rh = hbox(8);
            rh->setContentsMargins(0, 6, 0, 6);
            // An unknown result is marked like a failed one. A report without its HTTPS part gives
            // a row with a cross, the title "HTTPS" and a dash for its text.
            const bool good = r.ok.value_or(false);
            auto* mark = Label::plain(good ? QStringLiteral("✓") : QStringLiteral("✕"), PGFont::system(10, QFont::Bold),
                                      good ? Theme::ok() : Theme::bad(), nullptr);
            mark->setContentsMargins(0, 2, 0, 0);
            rh->addWidget(mark, 0, Qt::AlignTop);
            auto* title = Label::plain(r.title, PGFont::system(11.5), Theme::muted(), nullptr);
            // The fixed width lines up the texts of all rows, since each row has a layout of its
            // own.
            title->setFixedWidth(64);
            rh->addWidget(title, 0, Qt::AlignTop);
            auto* col = new QVBoxLayout;
            col->setSpacing(2);
            auto* text = Label::plain(r.text.isEmpty() ? QStringLiteral("—") : r.text, PGFont::system(11.5),
                                      Theme::text(), nullptr);
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            col->addWidget(text);
            if (r.note)
                col->addWidget(Label::plain(*r.note, PGFont::system(11), Theme::faint(), nullptr));
            rh->addLayout(col, 1);
            rows->addLayout(rh);
            // Dividers go between rows and not after the last: three rows get two.
            if (i + 1 < cv.rows.size())
                rows->addWidget(new SFDivider);
        }
        chk->body()->addLayout(rows);
    }
    v->addWidget(chk);

    // Public domain.
    const bool priv = a.privateOnly.value_or(false);
    auto* pub = new Card(std::nullopt, 14);
    pub->body()->setSpacing(14);
    auto* ph = hbox(8);
    auto* pCol = new QVBoxLayout;
    pCol->setSpacing(4);
    pCol->addWidget(
        Label::plain(QStringLiteral("Public domain"), PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
    if (priv)
        pCol->addWidget(new Pill(QStringLiteral("Mesh only"), Theme::text()), 0, Qt::AlignLeft);
    else
        pCol->addWidget(Label::plain(QStringLiteral("Reachable from the internet as well"), PGFont::system(11),
                                     Theme::muted(), nullptr));
    ph->addLayout(pCol);
    ph->addStretch(1);
    if (s.canAct) {
        PGButton* btn = nullptr;
        if (priv) {
            btn = new PGButton(QStringLiteral("Turn the public domain on"), PGButton::Kind::Ghost,
                               [this] { ask(Ask::MakePublic); });
            btn->setSymbol(QStringLiteral("globe"));
            btn->setEnabled(!s.busy);
        } else {
            // A missing status compares unequal and counts as not running. Making the service
            // private is held back until it runs on the network, because afterwards that is the
            // only way to reach it; turning the public domain on again needs no such test.
            const bool running = a.status == QStringLiteral("running");
            btn = new PGButton(QStringLiteral("Make it Mesh only"), PGButton::Kind::Ghost, [this] { ask(Ask::MakePrivate); });
            btn->setSymbol(QStringLiteral("eye.slash"));
            btn->setEnabled(!s.busy && running);
            if (!running)
                btn->setToolTip(plainTip(QStringLiteral("Once the service is on the network")));
        }
        // Both forms of the button share this name, so it can be found whichever of the two is
        // shown.
        btn->setObjectName(QStringLiteral("public-domain"));
        ph->addWidget(btn, 0, Qt::AlignTop);
    }
    pub->body()->addLayout(ph);
    auto* pubText
        = Label::plain(priv ? QStringLiteral("Its ") + serviceDomain()
                               + QStringLiteral(" address and custom domains answer 404 to everyone; devices in "
                                                "the network reach it at its Mesh address. Domains and "
                                                "certificates are kept, so turning this off brings them "
                                                "straight back.")
                            : QStringLiteral("Its ") + serviceDomain()
                               + QStringLiteral(" address and custom domains work as before. Mesh only turns "
                                                "them off, so the service is reached from the network alone."),
                       PGFont::system(11.5), Theme::muted(), nullptr);
    pubText->setWordWrap(true);
    pub->body()->addWidget(pubText);
    v->addWidget(pub);

    // Unlike the button that makes the service private, this one does not ask for a running agent,
    // so Mesh can also be turned off while it is starting, stopped or in error.
    if (s.canAct) {
        auto* off = hbox(8);
        off->addStretch(1);
        auto* btn = new PGButton(QStringLiteral("Turn off Mesh"), PGButton::Kind::Ghost, [this] { ask(Ask::TurnOff); });
        btn->setSymbol(QStringLiteral("power"));
        btn->setEnabled(!s.busy);
        btn->setObjectName(QStringLiteral("turn-off"));
        off->addWidget(btn);
        v->addLayout(off);
    }
    return w;
}
