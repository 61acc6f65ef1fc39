/*
 * Collects the choices for a new policy rule, asks the server to preview it and then to add it.
 * The choosers' options come from the policy text, read at construction, and from load(), which
 * brings templates and then people. Setters that change what would be sent go through edited(),
 * which drops the preview, and save() does nothing without one, so the order is choose,
 * runPreview(), save(). m_busy is shared by both requests and lets one run at a time.
 */
#include "core/mesh/MeshRuleModel.h"

#include "core/mesh/MeshMembers.h"
#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/mesh/MeshPolicyModel.h"
#include "core/mesh/PGMesh.h"
#include "core/paths/MeshPaths.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QJsonArray>

namespace {
// Shown when an error brings no text of its own, for the preview and the add alike.
const QString kRuleFallback = QStringLiteral("Something went wrong");
}

MeshRuleModel::MeshRuleModel(Session* session, QString slug, QString content, QString pendingTag,
                             std::function<void()> onAdded, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_content(std::move(content)),
      m_pendingTag(std::move(pendingTag)), m_onAdded(std::move(onAdded))
{
    // Captures nothing and works on the text it is given, so the same lambda can run here or on a
    // worker without touching the model.
    auto read = [](const QString& content) {
        return PGMesh::keys({QStringLiteral("tagOwners"), QStringLiteral("groups")}, content);
    };
    auto take = [this](const QList<QStringList>& found) {
        for (const QStringList& keys : found)
            for (const QString& k : keys)
                if (k != m_pendingTag)
                    m_policyOpts << Opt{k, k, std::nullopt};
    };
    // A policy can run to megabytes: its tags and groups are then read on a
    // worker and offered when they are known.
    if (m_content.size() < AsideChars) {
        // Below 262144 characters the options are complete when the constructor returns. From that
        // size on they arrive later, and changed() tells the views to ask for them again.
        take(read(m_content));
        return;
    }
    API::aside(this, [read, content = m_content] { return read(content); },
               [this, take](const QList<QStringList>& found) {
                   take(found);
                   emit changed();
               });
}

QList<MeshRuleModel::Opt> MeshRuleModel::base() const { return m_policyOpts + m_people; }

QList<MeshRuleModel::Opt> MeshRuleModel::whoOptions() const
{
    return QList<Opt>{{QStringLiteral("autogroup:member"), QStringLiteral("Everyone's own devices"),
                       QStringLiteral("autogroup:member: devices people signed in themselves")}}
           + base();
}

QList<MeshRuleModel::Opt> MeshRuleModel::reachOptions() const
{
    return QList<Opt>{{QStringLiteral("autogroup:self"), QStringLiteral("Their own other devices"),
                       QStringLiteral("autogroup:self: each person reaches only their own devices")},
                      {QStringLiteral("autogroup:member"), QStringLiteral("People's devices"),
                       QStringLiteral("autogroup:member")}}
           + base();
}

// The text sent as the rule's ports. Custom text counts in trimmed form, which setMode() and
// setCustom() rely on when they compare the value before and after a change.
QString MeshRuleModel::ports() const
{
    switch (m_mode) {
    case PortMode::Https:
        return QStringLiteral("443");
    case PortMode::All:
        return QStringLiteral("*");
    case PortMode::Custom:
        return Text::trimHorizontal(m_custom);
    }
    return QString();
}

// The two fixed modes always give a port text, so the last test matters for Custom only: a field
// left blank keeps the rule from being previewed.
bool MeshRuleModel::ready() const
{
    return !m_src.isEmpty() && !m_dst.isEmpty() && !ports().isEmpty();
}

// Shared by preview and add, so both describe the rule in the same way; save() puts baseVersion on
// top. A blank note is left out instead of being sent as an empty string.
QJsonObject MeshRuleModel::reqBody() const
{
    QJsonObject body{{"src", QJsonArray::fromStringList(m_src)},
                     {"dst", QJsonArray::fromStringList(m_dst)},
                     {"ports", ports()}};
    const QString note = Text::trimHorizontal(m_note);
    if (!note.isEmpty())
        body.insert(QStringLiteral("note"), note);
    return body;
}

void MeshRuleModel::load()
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::policyTemplates(m_slug);
    // A long list of templates is read off the main thread.
    m_session->api().getAside<std::optional<PGRuleTemplates>>(path, this, [this](const Result<std::optional<PGRuleTemplates>>& t) {
        if (t.ok() && t.value()) {
            m_templates = t.value()->templates;
            emit changed();
        }
        // Runs whether or not the templates arrived, so a failure there doesn't cost the sheet its
        // people.
        MeshMembers::load(m_session->api(), m_slug, this, [this](const std::optional<QList<PGMeshMember>>& m) {
            if (!m)
                return;
            QList<Opt> people;
            for (const PGMeshMember& x : *m) {
                // A member without a mesh user has no name a rule could refer to, so they are not
                // offered.
                if (!x.meshUser)
                    continue;
                // The label falls back from name to email to mesh user, while the value is always
                // the mesh user with "@" added: "ada" becomes "ada@".
                const QString label = x.name ? *x.name : (x.email ? *x.email : *x.meshUser);
                people << Opt{*x.meshUser + QLatin1Char('@'), label, *x.meshUser + QLatin1Char('@')};
            }
            // Replaced as a whole, so loading again doesn't list people twice. A failed member
            // load returns earlier and keeps the former list.
            m_people = people;
            emit changed();
        });
    }, ErrorRule::Pages);
}

// The preview and the error belong to the inputs they were made from. Clearing the preview also
// closes save() until a new one has come.
void MeshRuleModel::edited()
{
    m_preview.reset();
    m_error.reset();
    emit changed();
}

void MeshRuleModel::use(const PGRuleTemplate& t)
{
    m_src = t.src;
    m_dst = t.dst;
    // The template's ports pick the mode: "443" and "*" have modes of their own, and anything
    // else, such as "22", becomes custom text. With the first two, text typed earlier stays in
    // m_custom and returns when Custom is chosen again.
    if (t.ports == QLatin1String("443")) {
        m_mode = PortMode::Https;
    } else if (t.ports == QLatin1String("*")) {
        m_mode = PortMode::All;
    } else {
        m_mode = PortMode::Custom;
        m_custom = t.ports;
    }
    edited();
}

void MeshRuleModel::setSrc(const QStringList& v)
{
    if (v == m_src)
        return;
    m_src = v;
    edited();
}

void MeshRuleModel::setDst(const QStringList& v)
{
    if (v == m_dst)
        return;
    m_dst = v;
    edited();
}

void MeshRuleModel::setMode(PortMode m)
{
    if (m == m_mode)
        return;
    // Only a change of the resulting ports invalidates the preview. Going from Https to Custom
    // with "443" typed sends the same rule, so the preview stays and the views are just told to
    // redraw.
    const QString before = ports();
    m_mode = m;
    if (ports() != before)
        edited();
    else
        emit changed();
}

void MeshRuleModel::setCustom(const QString& v)
{
    if (v == m_custom)
        return;
    // While another mode is chosen, the custom text doesn't affect ports(), so setting it leaves
    // the preview in place.
    const QString before = ports();
    m_custom = v;
    if (ports() != before)
        edited();
    else
        emit changed();
}

void MeshRuleModel::setNote(const QString& v)
{
    // Cut before comparing: typing past the limit yields the note already held, so nothing is
    // signalled and the preview survives.
    const QString kept = PolicyText::firstGraphemes(v, NoteLimit);
    if (kept == m_note)
        return;
    m_note = kept;
    edited();
}

void MeshRuleModel::runPreview()
{
    if (!m_session || m_busy || !ready())
        return;
    m_busy = QStringLiteral("preview");
    m_error.reset();
    emit changed();
    const ApiPath path = MeshPaths::policyRulesPreview(m_slug);
    m_session->api().send(path, QStringLiteral("POST"), reqBody(), this)->then(this, [this, path](const HttpResult& r) {
        // The preview's diff is the whole policy's: read aside when long.
        API::decodeAside<std::optional<PGRulePreview>>(
            path, r, ErrorRule::Pages, this, [this](const Result<std::optional<PGRulePreview>>& res) {
                // A failure sets the error and leaves m_preview as it was. Either way m_busy is
                // released, or no further preview or add could start.
                if (res.ok())
                    m_preview = res.value();
                else
                    m_error = res.error().textOr(kRuleFallback);
                m_busy.reset();
                emit changed();
            });
    });
}

void MeshRuleModel::save()
{
    if (!m_session || !m_preview || m_busy)
        return;
    m_busy = QStringLiteral("save");
    m_error.reset();
    emit changed();
    QJsonObject body = reqBody();
    // The version the preview was made against goes along, tying the add to the policy text the
    // user was shown.
    body.insert(QStringLiteral("baseVersion"), m_preview->baseVersion);
    const ApiPath path = MeshPaths::policyRules(m_slug);
    QPointer<Session> s(m_session);
    QPointer<MeshRuleModel> self(this);
    // Copied out of the model so that the callback can still run after the sheet is gone. The
    // request is bound to the session for the same reason.
    const std::function<void()> onAdded = m_onAdded;
    m_session->api()
        .send(path, QStringLiteral("POST"), body, m_session)
        ->then(m_session, [s, self, path, onAdded](const HttpResult& r) {
            const Result<PGRuleAdded> res = API::decode<PGRuleAdded>(path, r, ErrorRule::Pages);
            if (!res.ok()) {
                // The error is shown in the sheet and raises no notice. The preview stays, so the
                // add can be tried again.
                if (self) {
                    self->m_error = res.error().textOr(kRuleFallback);
                    self->m_busy.reset();
                    emit self->changed();
                }
                return;
            }
            s->setNotice(QStringLiteral("Rule added: version ") + QString::number(res.value().version)
                         + QStringLiteral(" is live. ") + res.value().summary.value_or(QString()));
            emit s->meshChanged();
            if (onAdded)
                onAdded();
            // Tested after onAdded(), not before: the callback may close the sheet and destroy the
            // model, and the guarded pointer is then null.
            if (self) {
                self->m_busy.reset();
                emit self->changed();
            }
        });
}

// Adds selected values that the options lack, such as typed ones, so they can be seen and
// unselected. The test runs against the growing list, so a value selected twice is appended once.
QList<MeshRuleModel::Opt> MeshRuleModel::displayed(const QList<Opt>& options, const QStringList& selection)
{
    QList<Opt> out = options;
    for (const QString& v : selection) {
        bool known = false;
        for (const Opt& o : out)
            known = known || o.value == v;
        if (!known)
            out << Opt{v, v, std::nullopt};
    }
    return out;
}

QStringList MeshRuleModel::toggled(const QStringList& selection, const QString& value)
{
    QStringList out = selection;
    if (out.contains(value))
        out.removeAll(value);
    else
        out << value;
    return out;
}

// Blank input and values already selected give the selection back unchanged, which setSrc() and
// setDst() then ignore.
QStringList MeshRuleModel::added(const QStringList& selection, const QString& typed)
{
    const QString v = Text::trimHorizontal(typed);
    QStringList out = selection;
    if (!v.isEmpty() && !out.contains(v))
        out << v;
    return out;
}

// The longer prefixes are excluded first because they also begin with "+" or "-": "+ x" is Add,
// while the file header "+++ x" falls through to Faint.
MeshRuleModel::LineTone MeshRuleModel::lineTone(const QString& line)
{
    if (line.startsWith(QLatin1Char('+')) && !line.startsWith(QLatin1String("+++")))
        return LineTone::Add;
    if (line.startsWith(QLatin1Char('-')) && !line.startsWith(QLatin1String("---")))
        return LineTone::Del;
    if (line.startsWith(QLatin1String("@@")))
        return LineTone::Hunk;
    return LineTone::Faint;
}

QString MeshRuleModel::summaryTail(const PGRulePreview& p)
{
    if (p.addedTags.isEmpty())
        return QString();
    return QStringLiteral(" · adds ") + p.addedTags.join(QStringLiteral(", ")) + QStringLiteral(" to tagOwners");
}
