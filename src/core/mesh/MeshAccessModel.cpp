/*
 * Fetches one network's access record and asks the server to check it, keeping both outcomes for
 * whoever listens to changed(). load() and run() are independent: each needs a live session and
 * writes its own members, and a failed load leaves the last record in place beside the error. The
 * static functions touch no model state; they filter a record or turn its parts into display text,
 * and header() builds on approved() and waitingCount(). Rule and grant indexes count from zero in
 * the record and are shown from one.
 */
#include "core/mesh/MeshAccessModel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/paths/MeshPaths.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>

const QString MeshAccessModel::LoadFailedText = QStringLiteral("Access could not be worked out");
const QString MeshAccessModel::VerifyFailedText = QStringLiteral("The check did not run");

MeshAccessModel::MeshAccessModel(Session* session, QString slug, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug))
{
}

void MeshAccessModel::load()
{
    // The QPointer turns null once the session is destroyed; the call then does nothing and sends
    // no signal.
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::access(m_slug);
    const quint64 seq = ++m_loadsSent;
    m_session->api().send(path, this)->then(this, [this, path, seq](const HttpResult& r) {
        // Every path of the network: the server decides how long, so it is read off the main thread.
        API::decodeAside<PGAccess>(path, r, ErrorRule::Pages, this, [this, seq](const Result<PGAccess>& res) {
            // If loads 1 and 2 overlap and 2 answers first, m_loadShown is 2 and the late reply 1
            // is dropped because 1 < 2. Failures advance the number too, so an older success
            // cannot replace a newer error.
            if (seq < m_loadShown)
                return;
            m_loadShown = seq;
            if (res.ok()) {
                m_data = res.value();
                m_error.reset();
            } else {
                // m_data is not cleared, so data() and error() can both hold a value.
                m_error = res.error().textOr(LoadFailedText);
            }
            emit changed();
        });
    });
}

void MeshAccessModel::run()
{
    // Calls made while a check is running are ignored, which is why m_verify needs no sequence
    // number as loads do.
    if (!m_session || m_verifying)
        return;
    m_verifying = true;
    m_verify.reset();
    emit changed();
    const ApiPath path = MeshPaths::accessVerify(m_slug);
    // The request is tied to the session, not to this model, so its handler may run after the
    // model is gone; self is then null and no member is touched.
    QPointer<MeshAccessModel> self(this);
    m_session->api()
        .send(path, QStringLiteral("POST"), std::nullopt, m_session)
        ->then(m_session, [self, path](const HttpResult& r) {
            if (!self)
                return;
            const Result<PGVerify> res = API::decode<PGVerify>(path, r, ErrorRule::Pages);
            if (res.ok()) {
                self->m_verify = res.value();
            } else {
                // A failed request is stored as an ordinary result with ok false, so verify() has
                // one shape to read. The zero selfOnly makes selfOnlyLine() return nothing.
                PGVerify failed;
                failed.ok = false;
                failed.checked = 0;
                failed.selfOnly = 0;
                failed.notChecked = 0;
                failed.message = res.error().textOr(VerifyFailedText);
                self->m_verify = failed;
            }
            // Cleared on success and failure alike; left set, it would make run() refuse later
            // calls.
            self->m_verifying = false;
            emit self->changed();
        });
}

void MeshAccessModel::setDevice(const QString& id)
{
    if (id == m_device)
        return;
    m_device = id;
    emit changed();
}

QHash<QString, PGAccessDevice> MeshAccessModel::deviceMap(const PGAccess& a)
{
    QHash<QString, PGAccessDevice> out;
    // QHash::insert() would overwrite an existing entry, so the check is what keeps the first of
    // two equal ids.
    for (const PGAccessDevice& d : a.devices)
        if (!out.contains(d.id))
            out.insert(d.id, d);
    return out;
}

QList<PGAccessDevice> MeshAccessModel::approved(const PGAccess& a)
{
    QList<PGAccessDevice> out;
    // An absent pending flag counts as approved. waitingCount() reads the flag the same way, so
    // with 5 devices of which 2 are pending the two give 3 and 2.
    for (const PGAccessDevice& d : a.devices)
        if (!d.pending.value_or(false))
            out << d;
    QCollator collator; // the current locale
    std::stable_sort(out.begin(), out.end(), [&collator](const PGAccessDevice& x, const PGAccessDevice& y) {
        return collator.compare(x.name, y.name) < 0;
    });
    return out;
}

qsizetype MeshAccessModel::waitingCount(const PGAccess& a)
{
    return std::count_if(a.devices.cbegin(), a.devices.cend(),
                         [](const PGAccessDevice& d) { return d.pending.value_or(false); });
}

QList<PGAccessPath> MeshAccessModel::shownPaths(const PGAccess& a, const QString& device)
{
    if (device.isEmpty())
        return a.paths;
    QList<PGAccessPath> out;
    // A path belongs to the device at either end; an empty id means no filter.
    for (const PGAccessPath& p : a.paths)
        if (p.from == device || p.to == device)
            out << p;
    return out;
}

QString MeshAccessModel::header(const PGAccess& a)
{
    const qsizetype n = approved(a).size();
    const qsizetype w = waitingCount(a);
    QString out = QStringLiteral("Under the live policy, between the ") + QString::number(n)
                  + QStringLiteral(" approved device") + (n == 1 ? QString() : QStringLiteral("s"))
                  + QStringLiteral(" in the network now");
    if (w > 0)
        out += QStringLiteral("; ") + QString::number(w) + QStringLiteral(" waiting for approval reach nothing");
    return out + QLatin1Char('.');
}

QList<MeshAccessModel::Place> MeshAccessModel::notWorkedOut(const PGAccess& a)
{
    QList<Place> out;
    for (const PGAccessRule& r : a.rules) {
        if (r.evaluated)
            continue;
        QString where = (r.kind == QLatin1String("acl") ? QStringLiteral("Rule") : QStringLiteral("Grant"))
                        + QLatin1Char(' ') + QString::number(r.index + 1);
        if (r.line)
            where += QStringLiteral(" (line ") + QString::number(*r.line) + QLatin1Char(')');
        out << Place{where, r.note.value_or(QStringLiteral("not worked out"))};
    }
    for (const PGAccess::NotEval& e : a.notEvaluated)
        out << Place{e.where, e.reason};
    return out;
}

QString MeshAccessModel::ruleName(const QString& ref)
{
    // The anchors require the whole reference to match, so "acls[0].src" is returned unchanged.
    static const QRegularExpression acl(QStringLiteral("^acls\\[(\\d+)\\]$"));
    static const QRegularExpression grant(QStringLiteral("^grants\\[(\\d+)\\]$"));
    auto number = [](const QString& digits) {
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        return ok ? n : 0;
    };
    if (const auto m = acl.match(ref); m.hasMatch())
        return QStringLiteral("rule ") + QString::number(number(m.captured(1)) + 1);
    if (const auto m = grant.match(ref); m.hasMatch())
        return QStringLiteral("grant ") + QString::number(number(m.captured(1)) + 1);
    return ref;
}

QString MeshAccessModel::portsText(const PGAccessPath& p)
{
    // The star is compared after joining, so it becomes "all ports" just when it stands alone.
    // Ports 80 and 443 with proto tcp give "80, 443 (tcp)".
    QString out = p.ports.join(QStringLiteral(", "));
    if (out == QLatin1String("*"))
        out = QStringLiteral("all ports");
    if (p.proto)
        out += QStringLiteral(" (") + *p.proto + QLatin1Char(')');
    return out;
}

QString MeshAccessModel::ruleLabel(const PGAccessRule& r)
{
    return (r.kind == QLatin1String("acl") ? QStringLiteral("rule") : QStringLiteral("grant")) + QLatin1Char(' ')
           + QString::number(r.index + 1);
}

QString MeshAccessModel::ruleOutcome(const PGAccessRule& r)
{
    // Tested first, so a pair count on an unevaluated rule is not shown. An absent count and zero
    // both end in the last text.
    if (!r.evaluated)
        return QStringLiteral("not worked out");
    if (r.pairs && *r.pairs >= 1)
        return QString::number(*r.pairs) + QStringLiteral(" path") + (*r.pairs == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("no device matches yet");
}

QString MeshAccessModel::selfOnlyLine(const PGVerify& v)
{
    if (!v.selfOnly || *v.selfOnly < 1)
        return QString();
    return QString::number(*v.selfOnly) + QStringLiteral(" path") + (*v.selfOnly == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" between a person's own devices (autogroup:self) can't be checked this way; the network "
                            "applies them per device.");
}
