/*
 * Holds the state behind a dialog that makes a device key: a template is chosen, a form is filled
 * in, and the created key is kept until the dialog closes. Loading the policy's tags comes first
 * and the members follow; choosing a template copies its defaults into the form, checked against
 * those tags once they are in. Creating sends the form as one request, and its reply either moves
 * to the last step or leaves an error on the form. The busy flag holds off going back, closing and
 * a second request while one is running. Views follow the state through changed().
 */
#include "core/mesh/KeyWizardModel.h"

#include "core/mesh/MeshMembers.h"
#include "core/API.h"
#include "core/PG.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/mesh/MeshDevices.h"
#include "core/mesh/PGMesh.h"
#include "core/paths/MeshPaths.h"
#include "core/records/mesh/MeshPolicy.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

const QString KeyWizardModel::NullReplyText =
    QStringLiteral("The key was made but not returned. Revoke it in the Keys tab and make a new one.");

const QList<KeyWizardModel::Template>& KeyWizardModel::templates()
{
    static const QList<Template> list = {
        {QStringLiteral("warehouse"), QStringLiteral("Warehouse device"),
         QStringLiteral("Scanners, tablets, kiosks: many devices that do the same job."),
         QStringLiteral("Reusable · 90 days"), QStringLiteral("shippingbox"), {QStringLiteral("tag:warehouse")}, 90,
         false},
        {QStringLiteral("server"), QStringLiteral("Server or VM"),
         QStringLiteral("One machine, such as a server at a customer site or a cloud VM."),
         QStringLiteral("One device · 7 days · waits for approval"), QStringLiteral("server.rack"),
         {QStringLiteral("tag:server")}, 7, true},
        {QStringLiteral("personal"), QStringLiteral("Personal device"),
         QStringLiteral("A member's own laptop or phone, signed in as that person."),
         QStringLiteral("One device · 7 days"), QStringLiteral("iphone"), {}, 7, false},
    };
    return list;
}

KeyWizardModel::KeyWizardModel(Session* session, QString slug, QString pendingTag, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_pendingTag(std::move(pendingTag))
{
}

const KeyWizardModel::Template& KeyWizardModel::tpl() const
{
    // An id that matches no template falls back to the first one, so the reference returned is
    // good for as long as the static list.
    for (const Template& t : templates())
        if (t.id == m_template)
            return t;
    return templates().first();
}

// A personal key needs its member and the others at least one tag. The form can start out invalid:
// choose() leaves no tags when the policy has none of the template's.
bool KeyWizardModel::valid() const
{
    if (m_template == QLatin1String("personal"))
        return !m_forUserId.isEmpty();
    return !m_tags.isEmpty();
}

void KeyWizardModel::start()
{
    if (m_started || !m_session)
        return;
    // Set before the reply comes, so a second call during the load does nothing; a failed load is
    // not repeated either.
    m_started = true;
    const ApiPath path = MeshPaths::policy(m_slug);
    m_session->api().send(path, this)->then(this, [this, path](const HttpResult& r) {
        // The policy (the server decides how long) is read, and its tags
        // found, off the main thread.
        API::aside(
            this,
            [path, r, pending = m_pendingTag] {
                // The work here uses only captured copies, never the model, because it runs on
                // another thread; tagsRead() gets the finished list. A reply that fails or holds
                // no policy gives an empty list.
                QStringList options;
                const auto p = API::decode<std::optional<PGMeshPolicy>>(path, r, ErrorRule::Pages);
                if (p.ok() && p.value()) {
                    for (const QString& k : PGMesh::keys(QStringLiteral("tagOwners"), p.value()->content))
                        if (k != pending)
                            options.append(k);
                }
                return options;
            },
            [this](const QStringList& options) { tagsRead(options); });
    });
}

void KeyWizardModel::tagsRead(const QStringList& options)
{
    m_tagOptions = options;
    emit changed();
    if (!m_session)
        return;
    // When the members cannot be read, the list stays as it was and the tags remain usable.
    MeshMembers::load(m_session->api(), m_slug, this, [this](const std::optional<QList<PGMeshMember>>& m) {
        if (m) {
            m_members = *m;
            emit changed();
        }
    });
}

void KeyWizardModel::choose(const Template& t)
{
    m_template = t.id;
    m_days = t.days;
    m_approval = t.approval;
    m_tags.clear();
    // Before the tags are loaded every template tag is kept. Afterwards only those in the policy
    // are: with just "tag:server" loaded, the warehouse template starts with no tags.
    for (const QString& tag : t.tags)
        if (!m_tagOptions || m_tagOptions->contains(tag))
            m_tags.append(tag);
    m_error.reset();
    m_step = Step::Form;
    emit changed();
}

void KeyWizardModel::back()
{
    // Going back is refused during a request, as its reply moves the wizard to Done or shows an
    // error on the form.
    if (m_busy || m_step != Step::Form)
        return;
    m_step = Step::Choose;
    emit changed();
}

void KeyWizardModel::setLabel(const QString& label)
{
    m_label = firstCharacters(label, MaxLabel);
    emit changed();
}

void KeyWizardModel::setTags(const QStringList& tags)
{
    m_tags = tags;
    emit changed();
}

void KeyWizardModel::setApproval(bool on)
{
    m_approval = on;
    emit changed();
}

void KeyWizardModel::setForUserId(const QString& id)
{
    m_forUserId = id;
    emit changed();
}

int KeyWizardModel::setDaysText(const QString& text)
{
    setDays(daysFrom(text));
    return m_days;
}

void KeyWizardModel::setDays(int days)
{
    m_days = std::clamp(days, 1, 90);
    emit changed();
}

void KeyWizardModel::setSaved(bool saved)
{
    m_saved = saved;
    emit changed();
}

void KeyWizardModel::setReveal(bool reveal)
{
    m_reveal = reveal;
    emit changed();
}

// The label is trimmed only here, so typing keeps its spaces, and a blank one is left out. A
// personal key names its member and carries no tags or approval flag.
QJsonObject KeyWizardModel::body() const
{
    QJsonObject o{{"template", m_template}, {"days", m_days}};
    const QString label = Text::trimSpaceTab(m_label);
    if (!label.isEmpty())
        o.insert(QStringLiteral("label"), label);
    if (m_template == QLatin1String("personal")) {
        o.insert(QStringLiteral("forUserId"), m_forUserId);
    } else {
        QJsonArray tags;
        for (const QString& t : m_tags)
            tags.append(t);
        o.insert(QStringLiteral("tags"), tags);
        o.insert(QStringLiteral("requireApproval"), m_approval);
    }
    return o;
}

void KeyWizardModel::create()
{
    if (!valid() || m_busy || !m_session)
        return;
    m_busy = true;
    m_error.reset();
    emit changed();
    const ApiPath path = MeshPaths::keys(m_slug);
    // The request and its reply hang on the session, not on the wizard, so the reply is still
    // handled when the wizard is gone. Both are held weakly and tested before use.
    QPointer<Session> s(m_session);
    QPointer<KeyWizardModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("POST"), body(), m_session)
        ->then(m_session, [s, self, path](const HttpResult& r) {
            auto made = [s, self](const Result<std::optional<PGCreatedKey>>& res) {
                if (res.ok() && !res.value()) {
                    // Made, but the reply carries no key: the list must show it
                    // so that it can be revoked.
                    emit s->meshChanged();
                    if (self) {
                        self->m_error = NullReplyText;
                        self->m_busy = false;
                        emit self->changed();
                    }
                    return;
                }
                // Sent before the wizard is looked at, so that lists refresh even without it. The
                // test of self comes after, since a slot may have deleted the wizard.
                if (res.ok())
                    emit s->meshChanged();
                if (!self)
                    return;
                if (res.ok()) {
                    // The value is present: a reply without a key has already returned above.
                    self->m_created = *res.value();
                    self->m_reveal = false;
                    self->m_step = Step::Done;
                } else {
                    self->m_error = res.error().textOr(QStringLiteral("The key could not be made"));
                }
                // Cleared on success and failure alike; after a failure the step is still Form, so
                // create() can be called again.
                self->m_busy = false;
                emit self->changed();
            };
            // The key's texts (its commands, its address) are as long as the
            // server makes them: read aside, while the session lives.
            API::decodeAside<std::optional<PGCreatedKey>>(path, r, ErrorRule::Pages, s.data(), std::move(made));
        });
}

bool KeyWizardModel::close()
{
    if (m_busy)
        return false;
    if (m_step == Step::Done && !m_saved) {
        if (m_session)
            m_session->setNotice(QStringLiteral("Tick “I've saved the key” first. It is not shown again after this "
                                                "dialog closes."));
        return false;
    }
    // The key is dropped before closed() is sent, so no listener finds it in the model.
    m_created.reset();
    emit closed();
    return true;
}

// Characters that are not numeric are skipped rather than refused: "1a4" gives 14, "-5" gives 5
// and "1.5" gives 15. "200" is clamped to 90 and "0" to 1.
int KeyWizardModel::daysFrom(const QString& text)
{
    QString digits;
    // Whole code points are classified, as a numeric character may take two UTF-16 units. Digits
    // of other scripts and signs such as ½ are kept here, so that the loop below turns the entire
    // text into 1.
    for (const uint cp : text.toUcs4())
        if (QChar::isDigit(cp) || QChar::category(cp) == QChar::Number_Letter
            || QChar::category(cp) == QChar::Number_Other)
            digits.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
    if (digits.isEmpty())
        return 1;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 1;
        const int d = c.unicode() - '0';
        // Tested before multiplying, so the sum never overflows. A number too long to hold gives
        // 1, not 90: eighteen nines still clamp to 90, nineteen give 1.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return 1;
        value = value * 10 + d;
    }
    return int(std::clamp<qint64>(value, 1, 90));
}

// Steps over grapheme boundaries, so a letter and its combining accent count as one and are never
// split. With max 2, "abc" stops at boundary 2 and gives "ab"; a text that runs out of boundaries
// first is returned whole.
QString KeyWizardModel::firstCharacters(const QString& text, int max)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype at = 0;
    while (count < max) {
        const qsizetype next = f.toNextBoundary();
        if (next < 0)
            return text;
        at = next;
        ++count;
    }
    return text.left(at);
}

std::optional<QString> KeyWizardModel::masked(const std::optional<QString>& text, const QString& key, bool reveal)
{
    // An empty key must not reach replace(), which would match between all the characters and fill
    // the text with bullets.
    if (!text || reveal || key.isEmpty())
        return text;
    QString out = *text;
    out.replace(key, QString(12, QChar(0x2022)));
    return out;
}

QString KeyWizardModel::keyText() const
{
    if (!m_created)
        return QString();
    // The count of bullets is fixed, so the hidden form does not give away the key's length.
    return m_reveal ? m_created->key : QString(32, QChar(0x2022));
}

QString KeyWizardModel::warning() const
{
    return QStringLiteral("Copy the key now. It is shown only this once; Bremlo keeps just its last four characters (…")
           + (m_created ? m_created->keyHint.value_or(QString()) : QString()) + QStringLiteral(").");
}

QString KeyWizardModel::validLine() const
{
    const QString until = m_created ? PG::full(m_created->expiresAt) : QString();
    return QStringLiteral("Valid until ") + until + QStringLiteral(" · ")
           + (m_template == QLatin1String("warehouse") ? QStringLiteral("reusable") : QStringLiteral("one device"));
}
