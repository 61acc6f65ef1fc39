#include "Forms.h"

#include "state/MeshPolicyState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace lp::forms {

namespace {

// The strings the long-text form leaves as the server has them: those the
// client matches on, parses, or sends back in a request. An entry names a
// key whole, or, starting with '*', by how the key ends. Every other string
// of a reply or an event is a text the server chooses, and comes long: the
// ones the client only shows (names, paths in feeds, versions, months,
// brands, an address's database) included.
struct KeptKeys {
    QStringList keys;
    // Points at a string literal, so it stays valid for the life of the program; keptKeyList()
    // hands it out beside the keys.
    const char* why;
};
const QList<KeptKeys>& keptKeys()
{
    // The order of the entries carries no meaning: keptKey() pools them all, and a key is kept if
    // one entry covers it. A new kept key needs only a line here, with its reason.
    static const QList<KeptKeys> kept{
        {{"id", "_id", "*Id", "*ID", "*_id", "slug", "*Slug"},
         "identifiers: the identity of every kept list's rows (KeptRowsModel, e.g. core/mesh/MeshKeysModel) and the "
         "segments of the request paths core/paths/* builds"},
        {{"token", "*Token", "*Secret"},
         "credentials: sent back as they came (core/SignInFlow.cpp polls with pollSecret, the session sends the token)"},
        {{"verifyUrl"}, "checked to be the platform's own address before the browser opens it "
                        "(core/SignInFlow.cpp approvalAddress)"},
        {{"*At", "*_at", "at", "t", "time", "timestamp", "date", "day", "since", "*Since", "start", "end", "expiry",
          "nextRun", "lastSeen", "lastHeartbeat", "lastLogin", "currentPeriodStart", "currentPeriodEnd"},
         "times: parsed as dates to order, age and place rows (e.g. core/database/DBFmt.cpp, "
         "core/previews/PreviewsModel.cpp, the charts' points)"},
        {{"status", "state", "*State"},
         "matched to pick a row's tone and actions (e.g. core/database/DBSettingsModel.cpp, "
         "core/admin/WatchlistModel.cpp; a mesh key's state in core/mesh/MeshKeysModel.cpp)"},
        {{"type", "*Type", "kind"},
         "matched to choose how a row is read and shown (a DNS record's type in core/dns, a billing line's type, a "
         "monitored row's type in core/monitoring/MonitoringMath.cpp) and sent back in the DNS forms"},
        {{"role"}, "matched for what a member may do (core/mesh/MeshPeopleModel.cpp: an owner)"},
        {{"plan"}, "matched for the plan's features (core/database/DBResources.cpp: \"PRO\"; core/billing/BillingModel.cpp)"},
        {{"interval"}, "sent back in the plan change (core/billing/BillingModel.cpp) and compared with the plan's"},
        {{"severity"}, "matched to a finding's tone (user/tabs/serviceconfig/SFScanCard.cpp sevTone)"},
        {{"mode", "*Mode"}, "matched against the modes the forms offer (e.g. a preview's database mode, a device's "
                            "expiry mode in core/mesh/MeshDevices.cpp)"},
        {{"method", "*Method"}, "matched and sent back as a request method (core/mesh/MeshDevices.cpp actions)"},
        {{"region"}, "matched to pick the default location (core/create/CreateMenuModel.cpp) and sent back on create"},
        {{"category"}, "matched to a template's icon (user/create/CMTemplateIcon.cpp)"},
        {{"source"}, "matched to a policy version's origin (user/mesh/PGVersionSheet.cpp: \"drift\"; PGPolicySource)"},
        {{"level"}, "matched to a log line's colour (user/tabs/serviceops/SOLogPanelView.cpp levelColor)"},
        {{"code"},
         "an error's code (beside its message; a code shown to be typed elsewhere comes long): matched to pick "
         "what a refusal means (core/mesh/MeshPolicyModel.cpp: policy_conflict, tests_unresolvable)"},
        {{"liveVersion"}, "a version number sent as text: parsed (core/mesh/MeshPolicyModel.cpp liveVersion) and "
                          "sent back as the base of the next save"},
        {{"*Schedule", "*Code"},
         "parsed (a backup schedule's cron text) or matched (a country code, a status code's tone in "
         "core/admin/AdminLists.cpp)"},
        {{"pendingTag"}, "matched: left out of the policy's tags (core/mesh/PGMesh.cpp tagOwners) and the waiting "
                         "devices found by it"},
        {{"link"}, "opened by the inbox as an address or a route (user/people/InboxBell.cpp)"},
        {{"table"}, "paired with its column and sent back in the clone rules (core/database/DBCloneRules.cpp)"},
        {{"key", "prefix"},
         "sent back in the request path or body that edits it (a variable's key, a storage listing's prefix)"},
        {{"owner", "fullName"}, "a repository's owner and full name: the path of the branches request (core/create)"},
    };
    return kept;
}

// Objects whose keys are names the client shows (a database's variables, a
// flag's details): their keys come long too.
bool keysAreNames(const QString& key)
{
    return key == QLatin1String("environmentVariables") || key == QLatin1String("details");
}

// The one filler that lengthenedText(), LongTexts::write() and isCut() all rely on. It must stay
// plain ASCII with nothing JSON escapes, because write() copies it as bytes and counts one byte
// per character. It is 25 characters long and begins with a space, which sets it off from the text
// before it.
const QString& fillerText()
{
    static const QString f = QStringLiteral(" lengthened by the server");
    return f;
}

// The "--w<k>" of a copy in `text` from `from` on: its start and end, or -1.
std::pair<qsizetype, qsizetype> findCopyMark(QStringView text, qsizetype from = 0)
{
    // A "--w" with no digit after it is ordinary text, and the search goes on one character later.
    // In "a--wx--w3" the one at 1 is passed over and the result is 5 and 9.
    for (qsizetype at = text.indexOf(u"--w", from); at >= 0; at = text.indexOf(u"--w", at + 1)) {
        qsizetype end = at + 3;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end > at + 3)
            return {at, end};
    }
    return {-1, -1};
}

// Removes each mark in turn and searches on from where it stood, so "db--w1--w2" becomes "db". A
// text without a mark comes back as it is.
QString withoutCopyMarks(const QString& text)
{
    auto [at, end] = findCopyMark(text);
    if (at < 0)
        return text;
    QString out = text;
    while (at >= 0) {
        out.remove(at, end - at);
        std::tie(at, end) = findCopyMark(out, at);
    }
    return out;
}

// The same for raw bytes, gathered into a new buffer in one pass, since a request body may be
// large. `from` moves only past a complete mark, so a "--w" without digits is copied along with
// the bytes around it.
QByteArray withoutCopyMarks(const QByteArray& bytes)
{
    qsizetype at = bytes.indexOf("--w");
    if (at < 0)
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    while (at >= 0) {
        qsizetype end = at + 3;
        while (end < bytes.size() && bytes.at(end) >= '0' && bytes.at(end) <= '9')
            ++end;
        if (end > at + 3) {
            out.append(bytes.constData() + from, at - from);
            from = end;
            at = bytes.indexOf("--w", end);
        } else {
            at = bytes.indexOf("--w", at + 1);
        }
    }
    out.append(bytes.constData() + from, bytes.size() - from);
    return out;
}

// A numeric copy identifier's original (a path segment of digits).
std::optional<QByteArray> numberOriginal(const QByteArray& segment)
{
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. A shorter
    // number is taken to be an original's own and is left alone.
    if (segment.size() < 13 || segment.size() > 18)
        return std::nullopt;
    for (char c : segment)
        if (c < '0' || c > '9')
            return std::nullopt;
    // A copy's number is the original plus k steps and the original is smaller than one step, so
    // the remainder is the original: 42 + 3 * kCopyNumberStep gives 42.
    return QByteArray::number(segment.toLongLong() % kCopyNumberStep);
}

// The keys a copy of a row gets its own value of: what rows are known,
// addressed and told apart by.
bool copiedKey(const QString& key)
{
    // widenRows(), RowTemplate and rename() all ask this. A key added here is marked in copies and
    // also translated in replies to requests that name a copy.
    static const QSet<QString> keys{"id", "_id", "uid", "slug", "key", "name", "hostname", "email", "fullName"};
    return keys.contains(key);
}

// A row without any of these is known by its own "...Id" (a member's userId).
bool hasOwnIdentity(const QJsonObject& o)
{
    // A name or an email does not count as identity. A row with "id" and "projectId" gets a new
    // "id" only, so its copies still point at the same project; a row with just "userId" and
    // "name" gets both changed.
    for (const char* k : {"id", "_id", "uid", "slug", "key"})
        if (o.contains(QLatin1String(k)))
            return true;
    return false;
}

bool endsAsIdentifier(const QString& key)
{
    // The length checks leave out a key that is nothing but the ending, such as "Id"; a bare "_id"
    // is covered by copiedKey().
    return (key.size() > 2 && (key.endsWith(QLatin1String("Id")) || key.endsWith(QLatin1String("ID"))))
        || (key.size() > 3 && key.endsWith(QLatin1String("_id")));
}

// Used by isSeries() alone, to let a chart point carry its time as a string without being taken
// for a row.
bool isTimeKey(const QString& key)
{
    static const QSet<QString> keys{"t", "ts", "time", "timestamp", "at", "date", "day", "month", "hour", "week"};
    return keys.contains(key) || key.endsWith(QLatin1String("At"));
}

// The texts of a JSON body and the keys that hold them, each handed to fn.
void eachText(const QJsonValue& v, const QString& key, const std::function<void(const QString&, const QString&)>& fn)
{
    if (v.isString()) {
        fn(key, v.toString());
    } else if (v.isArray()) {
        // Elements have no key of their own, so they are reported under the key of their array.
        for (const QJsonValue& e : v.toArray())
            eachText(e, key, fn);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // An object's key can itself be a text the client was shown, so it is handed over as a
            // text under its own name.
            fn(it.key(), it.key());
            eachText(it.value(), it.key(), fn);
        }
    }
}

} // namespace

QString filler()
{
    return fillerText();
}

QList<QPair<QStringList, QString>> keptKeyList()
{
    QList<QPair<QStringList, QString>> out;
    for (const KeptKeys& k : keptKeys())
        out.append({k.keys, QString::fromUtf8(k.why)});
    return out;
}

bool keptKey(const QString& key)
{
    // Splits the table once, on first use: whole names go into a set, and names with '*' lose the
    // star and go into a list of endings.
    static const auto [whole, endings] = [] {
        QSet<QString> w;
        QStringList e;
        for (const KeptKeys& k : keptKeys())
            for (const QString& name : k.keys)
                name.startsWith(QLatin1Char('*')) ? void(e << name.mid(1)) : void(w.insert(name));
        return std::pair{w, e};
    }();
    if (whole.contains(key))
        return true;
    for (const QString& e : endings)
        if (key.size() > e.size() && key.endsWith(e))
            return true;
    return false;
}

QString lengthenedText(const QString& text, qsizetype length)
{
    // A text is never shortened here: one that already reaches the length comes back whole.
    if (text.size() >= length)
        return text;
    QString out;
    out.reserve(length);
    out += text;
    while (out.size() < length)
        out += fillerText();
    // The loop adds whole fillers and may overshoot, so the last one is cut. "api" at length 20
    // becomes "api lengthened by th".
    out.truncate(length);
    return out;
}

namespace {

// A stand-in's text: U+0001 (which JSON writes escaped, and no text the
// platform holds carries), a tag and the stand-in's index.
const QString& standInTag()
{
    static const QString tag = QChar(1) + QStringLiteral("lp-long:");
    return tag;
}

// The stand-in's tag as the JSON text writes it.
const QByteArray& writtenStandInTag()
{
    // Asks the JSON writer itself how it escapes the tag, so the search in write() matches what
    // stands in the output. The quotes around the string are taken off.
    static const QByteArray tag = [] {
        const QByteArray quoted = jsonText(QJsonValue(standInTag()));
        return quoted.mid(1, quoted.size() - 2);
    }();
    return tag;
}

} // namespace

QString LongTexts::text(const QString& key, const QString& value, bool whole)
{
    ++m_lengthened;
    // Counted per key: the first m_full texts of a key get the length m_first, and those after it
    // m_later. With m_full at 2, the third "description" is the first to get m_later.
    const qsizetype length = m_done[key]++ < m_full ? m_first : m_later;
    if (whole || value.size() >= length)
        return lengthenedText(value, length);
    const QByteArray quoted = jsonText(QJsonValue(value));
    // The value is kept as JSON writes it, so write() can copy its bytes unchanged, but the filler
    // is counted from the unescaped value: the length is that of the text the client reads, not of
    // its bytes.
    m_standIns.append({quoted.mid(1, quoted.size() - 2), length - value.size()});
    return standInTag() + QString::number(m_standIns.size() - 1) + QChar(1);
}

QByteArray LongTexts::write(const QJsonValue& v) const
{
    const QByteArray json = jsonText(v);
    if (m_standIns.isEmpty())
        return json;
    const QByteArray& tag = writtenStandInTag();
    const QByteArray end = tag.left(tag.indexOf("lp-long:")); // the written U+0001
    // Where each stand-in lies, and the size of the whole.
    struct Found {
        qsizetype at, end;
        const StandIn* standIn;
    };
    QList<Found> found;
    qsizetype size = json.size();
    for (qsizetype at = json.indexOf(tag); at >= 0; at = json.indexOf(tag, at + 1)) {
        const qsizetype digits = at + tag.size();
        qsizetype stop = digits;
        while (stop < json.size() && json.at(stop) >= '0' && json.at(stop) <= '9')
            ++stop;
        bool ok = false;
        const qsizetype index = QByteArrayView(json).sliced(digits, stop - digits).toLongLong(&ok);
        // Something that looks like the tag but has no number, an unknown index or no closing
        // U+0001 is left in the text as it stands.
        if (!ok || index < 0 || index >= m_standIns.size() || !QByteArrayView(json).sliced(stop).startsWith(end))
            continue;
        const StandIn& s = m_standIns.at(index);
        found.append({at, stop + end.size(), &s});
        size += s.escaped.size() + s.filler - (stop + end.size() - at);
    }
    const QByteArray filler = fillerText().toLatin1();
    QByteArray out(size, Qt::Uninitialized);
    char* to = out.data();
    auto put = [&to](const char* from, qsizetype n) {
        memcpy(to, from, size_t(n));
        to += n;
    };
    qsizetype from = 0;
    for (const Found& f : std::as_const(found)) {
        put(json.constData() + from, f.at - from);
        put(f.standIn->escaped.constData(), f.standIn->escaped.size());
        // The filler (plain ASCII, nothing to escape) up to the length: one
        // copy, then what is written so far copied after itself.
        char* const start = to;
        const qsizetype want = f.standIn->filler;
        // For 100 bytes of filler this copies 25, then 25, then 50. Each copy starts at a multiple
        // of the filler's length, so the words run on without a break, and source and target never
        // overlap.
        put(filler.constData(), std::min(filler.size(), want));
        while (to - start < want)
            put(start, std::min<qsizetype>(to - start, want - (to - start)));
        from = f.end;
    }
    put(json.constData() + from, json.size() - from);
    Q_ASSERT(to == out.constData() + out.size());
    return out;
}

QJsonValue LongTexts::lengthenObject(const QJsonObject& in)
{
    QJsonObject o = in;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        if (it.key() == QLatin1String("content") && v.isString()) {
            // A policy document stays one, its names long inside it.
            const QString policy = lengthenPolicy(v.toString(), o.value(QStringLiteral("pendingTag")).toString());
            // An empty result means the content is no policy, and it then goes through the
            // ordinary rules below.
            if (!policy.isEmpty()) {
                it.value() = policy;
                continue;
            }
        }
        if (keysAreNames(it.key()) && v.isObject()) {
            const QJsonObject names = v.toObject();
            QJsonObject renamed;
            // The names are written out in full and counted under the outer key. Each value is
            // judged by its name from before the change, so a name on the kept list still keeps
            // its value. An empty name stays empty.
            for (auto n = names.begin(); n != names.end(); ++n)
                renamed.insert(n.key().isEmpty() ? n.key() : text(it.key(), n.key(), true), lengthen(n.value(), n.key()));
            it.value() = renamed;
            continue;
        }
        // keptKey() keeps "code", so the exception must be made before lengthen() is called. The
        // "message" beside it is what tells an error's code from one that is shown.
        if (it.key() == QLatin1String("code") && v.isString() && !o.contains(QStringLiteral("message"))) {
            // Not an error's code: a code the client shows (a sign-in's).
            it.value() = text(it.key(), v.toString());
            continue;
        }
        if (v.isString() || v.isObject() || v.isArray())
            it.value() = lengthen(v, it.key());
    }
    return o;
}

// Walks a value and lengthens the strings whose key is not kept. Elements of an array go by the
// array's key, so a list of strings under "status" stays as it is, while an object starts afresh
// with its own keys. Empty strings, and strings with no key above them, are left alone.
QJsonValue LongTexts::lengthen(const QJsonValue& v, const QString& key)
{
    if (v.isArray()) {
        QJsonArray out = v.toArray();
        for (auto it = out.begin(); it != out.end(); ++it)
            *it = lengthen(*it, key);
        return out;
    }
    if (v.isString()) {
        const QString value = v.toString();
        if (value.isEmpty() || key.isEmpty() || keptKey(key))
            return v;
        return text(key, value);
    }
    if (v.isObject())
        return lengthenObject(v.toObject());
    return v;
}

// Returns the policy with its tag, group and host names lengthened, or an empty string if the text
// is not a policy. `keep` is a tag that must stay as it is. The result is written anew from the
// parsed object, so the original's layout and comments are not carried over.
QString LongTexts::lengthenPolicy(const QString& text, const QString& keep)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // A cheap test before parsing: most other contents open with neither a brace nor the slash of
    // a comment.
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'/'))
        return {};
    const std::optional<QJsonObject> policy = MeshPolicyState::parse(text);
    if (!policy)
        return {};
    static const QStringList members{"tagOwners", "acls", "groups", "hosts", "tests", "grants"};
    // Other JSON can stand under "content" too, so at least one member of a policy must be
    // present.
    if (std::none_of(members.begin(), members.end(), [&](const QString& m) { return policy->contains(m); }))
        return {};
    const QJsonObject hosts = policy->value(QStringLiteral("hosts")).toObject();

    // One long form per name, the same wherever it appears.
    QHash<QString, QString> longNames;
    auto longName = [&](const QString& name) {
        auto it = longNames.constFind(name);
        if (it != longNames.constEnd())
            return *it;
        ++m_lengthened;
        const QString out = lengthenedText(name, m_done[QStringLiteral("policy name")]++ < m_full ? m_first : m_later);
        longNames.insert(name, out);
        return out;
    };
    // A selector: "tag:x", "group:x" or a host, each perhaps with ":ports".
    auto selector = [&](const QString& s) -> QString {
        if (s.isEmpty() || s == keep || s == QLatin1String("*") || s.startsWith(QLatin1String("autogroup:")))
            return s;
        QString base = s;
        QString ports;
        const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            // The part after the last colon counts as ports only if it is made of digits, '*', ','
            // and '-'. "tag:web:80,443" splits into "tag:web" and ":80,443", while in "tag:web"
            // the tail "web" is no port list and the name stays whole.
            const QStringView tail = QStringView(s).mid(colon + 1);
            const bool isPorts = !tail.isEmpty()
                && std::all_of(tail.begin(), tail.end(), [](QChar c) {
                       return c.isDigit() || c == u'*' || c == u',' || c == u'-';
                   });
            if (isPorts) {
                base = s.left(colon);
                ports = s.mid(colon);
            }
        }
        // The kept tag can also come with ports, which the first test does not see.
        if (base == keep)
            return s;
        if (base.startsWith(QLatin1String("tag:")) || base.startsWith(QLatin1String("group:")) || hosts.contains(base))
            return longName(base) + ports;
        return s;
    };
    // Keys go through the selector as well, since groups, hosts and tag owners are defined as
    // keys. Strings that name no tag, group or known host, such as an action, pass unchanged.
    std::function<QJsonValue(const QJsonValue&)> walk = [&](const QJsonValue& v) -> QJsonValue {
        if (v.isString())
            return selector(v.toString());
        if (v.isArray()) {
            QJsonArray a = v.toArray();
            for (auto it = a.begin(); it != a.end(); ++it)
                *it = walk(*it);
            return a;
        }
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            QJsonObject out;
            for (auto it = o.begin(); it != o.end(); ++it)
                out.insert(selector(it.key()), walk(it.value()));
            return out;
        }
        return v;
    };
    QJsonObject out;
    // The policy's own member names, such as "groups", are copied as they are; only what lies
    // below them is walked.
    for (auto it = policy->begin(); it != policy->end(); ++it)
        out.insert(it.key(), walk(it.value()));
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented));
}

// A series is a list of chart points: each element is an object with at least one number, and
// whatever else it holds is null or a time string. One other string or a boolean makes it a row
// list. An empty array passes as a series, so callers test for emptiness themselves.
bool isSeries(const QJsonArray& a)
{
    for (const QJsonValue& e : a) {
        const QJsonObject o = e.toObject();
        bool number = false;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.value().isDouble())
                number = true;
            else if (!(it.value().isNull() || (it.value().isString() && isTimeKey(it.key()))))
                return false;
        }
        if (!number)
            return false;
    }
    return true;
}

// The mark goes before an '@' so that an email keeps its domain: "user@host" with k = 2 becomes
// "user--w2@host". Without an '@', or with one at the very start, it goes at the end.
QString copyName(const QString& text, int k)
{
    const QString mark = QStringLiteral("--w") + QString::number(k);
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at > 0)
        return text.left(at) + mark + text.mid(at);
    return text + mark;
}

// Puts the copies a request named back into its reply, so the client finds the row it asked for.
// Only values under identifying keys are changed; a description that happens to equal the original
// stays. Array elements take over the flag, while each member of an object is judged by its own
// key.
QJsonValue WideLists::rename(const QJsonValue& v, bool identifier)
{
    if (v.isString()) {
        if (identifier)
            for (const auto& [original, copy] : std::as_const(m_named))
                if (v.toString() == original) {
                    m_changed = true;
                    return copy;
                }
        return v;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = rename(*it, identifier);
        return a;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isBool() && !it.value().isNull())
                it.value() = rename(it.value(), copiedKey(it.key()) || endsAsIdentifier(it.key()));
        return o;
    }
    // Only whole numbers can be identifiers here. The number is compared as text with the pair's
    // original, and the copy must be numeric too: a pair such as "7" and "7--w2" cannot stand in a
    // number's place.
    if (identifier && v.isDouble() && v.toDouble() == double(qint64(v.toDouble()))) {
        const QString number = QString::number(qint64(v.toDouble()));
        for (const auto& [original, copy] : std::as_const(m_named)) {
            bool numeric = false;
            const qint64 n = copy.toLongLong(&numeric);
            if (numeric && number == original) {
                m_changed = true;
                return n;
            }
        }
    }
    return v;
}

// Repeats the rows in turn until there are m_rows of them, the originals first and unchanged. The
// choice of fields and the way they are marked are repeated in RowTemplate, so a change here needs
// the same change there, or widen() and widenText() give different copies.
QJsonValue WideLists::widenRows(const QJsonArray& rows)
{
    const qsizetype n = rows.size();
    if (n == 0 || n >= m_rows)
        return rows;
    QJsonArray out = rows;
    for (qsizetype i = n; i < m_rows; ++i) {
        QJsonObject row = rows.at(i % n).toObject();
        // Counts the rounds through the originals. With 3 rows widened to 8, index 3 is row 0 with
        // k = 1 and index 7 is row 1 with k = 2, so a row and its k occur together only once.
        const int k = int(i / n);
        const bool own = hasOwnIdentity(row);
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString key = it.key();
            const bool copied = copiedKey(key) || (!own && endsAsIdentifier(key));
            if (!copied)
                continue;
            if (it.value().isString() && !it.value().toString().isEmpty())
                it.value() = copyName(it.value().toString(), k);
            else if (it.value().isDouble() && key != QLatin1String("name")) {
                const double v = it.value().toDouble();
                // The original must be smaller than one step, or numberOriginal() could not get it
                // back from the copy. Fractions and larger numbers stay as they are.
                if (v == double(qint64(v)) && std::abs(v) < double(kCopyNumberStep))
                    it.value() = qint64(v) + qint64(k) * kCopyNumberStep;
            }
        }
        out.append(row);
    }
    m_changed = true;
    return out;
}

namespace {

// Expects an array or an object; any other value would be written as an empty object.
QByteArray compact(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The test for emptiness matters: all_of accepts an empty array, and the callers divide by the
// number of rows.
bool isRowList(const QJsonArray& a)
{
    return !a.isEmpty() && std::all_of(a.begin(), a.end(), [](const QJsonValue& e) { return e.isObject(); })
        && !isSeries(a);
}

// Where a copy's mark goes in a row's text (U+0002, escaped by the
// writer), and where its numeric identifier goes (a string of U+0003).
constexpr QByteArrayView kNameMark = "\\u0002";
// The quotes belong to the mark, so replacing it leaves a bare number where the string stood.
constexpr QByteArrayView kNumberMark = "\"\\u0003\"";

// A row's text cut where a copy's text differs from it: the copies are
// the pieces with each gap filled, no JSON written per copy.
struct RowTemplate {
    // A row with id 5 and name "db" gives three pieces: up to the id's value, from there through
    // "db", and the closing quote and brace. Its numbers are 5 and -1.
    QList<QByteArray> pieces;  // one more than the gaps
    QList<qint64> numbers;     // per gap: the original number, or -1 for a name's mark
    QList<bool> isNumber;

    explicit RowTemplate(QJsonObject row)
    {
        const bool own = hasOwnIdentity(row);
        QList<qint64> order;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString key = it.key();
            if (!copiedKey(key) && (own || !endsAsIdentifier(key)))
                continue;
            if (it.value().isString() && !it.value().toString().isEmpty()) {
                const QString text = it.value().toString();
                const qsizetype at = text.indexOf(QLatin1Char('@'));
                // The same place that copyName() picks, before an '@' that is not the first
                // character.
                it.value() = at > 0 ? text.left(at) + QChar(2) + text.mid(at) : text + QChar(2);
            } else if (it.value().isDouble() && key != QLatin1String("name")) {
                const double v = it.value().toDouble();
                if (v == double(qint64(v)) && std::abs(v) < double(kCopyNumberStep)) {
                    // The numbers are gathered in the object's key order, which is also the order
                    // they are written in, so the nth number mark in the text belongs to the nth
                    // entry here.
                    order << qint64(v);
                    it.value() = QString(QChar(3));
                }
            }
        }
        const QByteArray text = compact(row);
        qsizetype from = 0;
        qsizetype nextNumber = 0;
        for (;;) {
            const qsizetype name = text.indexOf(kNameMark, from);
            const qsizetype number = text.indexOf(kNumberMark, from);
            if (name < 0 && number < 0)
                break;
            // Takes whichever mark comes first in the text, so the pieces and gaps are recorded
            // from left to right.
            const bool isNum = number >= 0 && (name < 0 || number < name);
            const qsizetype at = isNum ? number : name;
            pieces << text.mid(from, at - from);
            isNumber << isNum;
            numbers << (isNum && nextNumber < order.size() ? order.at(nextNumber++) : -1);
            from = at + (isNum ? kNumberMark.size() : kNameMark.size());
        }
        pieces << text.mid(from);
    }

    // Joins the pieces, filling each gap with the copy's number or its "--w" mark. The last piece
    // follows no gap's filling but closes the row; a row without gaps consists of that piece
    // alone.
    void appendCopy(QByteArray& out, int k) const
    {
        const QByteArray mark = "--w" + QByteArray::number(k);
        for (qsizetype i = 0; i < isNumber.size(); ++i) {
            out += pieces.at(i);
            out += isNumber.at(i) ? QByteArray::number(numbers.at(i) + qint64(k) * kCopyNumberStep) : mark;
        }
        out += pieces.last();
    }
};

} // namespace

// Appends the widened array to `out` and keeps what is already there. The list must not be empty
// and must be shorter than m_rows, as both callers check: the copies are joined on after the last
// original and are picked by i % n.
void WideLists::widenRowsText(QByteArray& out, const QJsonArray& rows)
{
    const qsizetype n = rows.size();
    const QByteArray originals = compact(rows);
    out.append(originals.constData(), originals.size() - 1); // all but the closing bracket
    QList<RowTemplate> templates;
    templates.reserve(n);
    for (const QJsonValue& row : rows)
        templates.append(RowTemplate(row.toObject()));
    for (qsizetype i = n; i < m_rows; ++i) {
        out += ',';
        templates.at(i % n).appendCopy(out, int(i / n));
    }
    out += ']';
    m_changed = true;
}

// Does the work of widen() but returns finished JSON text. An empty result means there was nothing
// to change.
QByteArray WideLists::widenText(const QJsonValue& in)
{
    // Written into one buffer sized up front: a fresh page costs far more
    // than the bytes written to it.
    const QJsonValue v = m_named.isEmpty() ? in : rename(in, false);
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        if (!isRowList(a) || a.size() >= m_rows)
            return m_changed ? compact(v) : QByteArray();
        QByteArray out;
        // An estimate: the average size of a row times the rows wanted, with one to spare, plus 24
        // bytes a row for longer names and numbers. Three rows in 300 bytes widened to 100 reserve
        // 100 * 101 + 2400 = 12500 bytes. If it falls short, the buffer just grows.
        out.reserve(compact(a).size() / a.size() * (m_rows + 1) + qsizetype(m_rows) * 24);
        widenRowsText(out, a);
        return out;
    }
    // Each list to widen stands in the answer's text as a mark, replaced
    // by its rows once the rest is written.
    QList<QJsonArray> lists;
    qsizetype size = 0;
    // Looks for lists in nested objects but does not go into arrays, so a list inside a row stays
    // its own length, as in widenLists().
    std::function<QJsonValue(const QJsonValue&)> mark = [&](const QJsonValue& x) -> QJsonValue {
        if (x.isArray()) {
            const QJsonArray a = x.toArray();
            if (!isRowList(a) || a.size() >= m_rows)
                return x;
            lists << a;
            size += compact(a).size() / a.size() * (m_rows + 1) + qsizetype(m_rows) * 24;
            return QString(QChar(1) + QString::number(lists.size() - 1) + QChar(1));
        }
        if (x.isObject()) {
            QJsonObject o = x.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                if (it.value().isObject() || it.value().isArray())
                    it.value() = mark(it.value());
            return o;
        }
        return x;
    };
    const QJsonValue skeleton = mark(v);
    if (lists.isEmpty())
        return m_changed ? compact(v) : QByteArray();
    const QByteArray text = compact(skeleton);
    QByteArray out;
    out.reserve(text.size() + size);
    qsizetype from = 0;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        // The lists were numbered in the order the writer meets them, so each mark lies after the
        // one before and the search can go on from `from`. The mark includes its quotes, since an
        // array takes the place of a string.
        const QByteArray marker = "\"\\u0001" + QByteArray::number(i) + "\\u0001\"";
        const qsizetype at = text.indexOf(marker, from);
        if (at < 0)
            return {}; // never: every mark is written
        out.append(text.constData() + from, at - from);
        widenRowsText(out, lists.at(i));
        from = at + marker.size();
    }
    out.append(text.constData() + from, text.size() - from);
    return out;
}

QJsonValue WideLists::widen(const QJsonValue& v)
{
    return widenLists(m_named.isEmpty() ? v : rename(v, false));
}

// Widens the row lists reached through objects. It does not go into the rows themselves, so lists
// nested in them are not multiplied as well.
QJsonValue WideLists::widenLists(const QJsonValue& v)
{
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        const bool rows = !a.isEmpty() && std::all_of(a.begin(), a.end(), [](const QJsonValue& e) { return e.isObject(); });
        if (rows && !isSeries(a))
            return widenRows(a);
        return v;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isObject() || it.value().isArray())
                it.value() = widenLists(it.value());
        return o;
    }
    return v;
}

namespace {

// The copies a request's path and query name: (original, copy), decoded.
QList<QPair<QString, QString>> pairsIn(const Request& r)
{
    QList<QPair<QString, QString>> out;
    const QList<QByteArray> segments = r.path.split('/');
    for (const QByteArray& s : segments) {
        const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(s));
        // The number test comes first because a numeric copy has no "--w" to find. A segment that
        // is neither kind of copy adds no pair.
        if (const auto n = numberOriginal(s))
            out.append({QString::fromLatin1(*n), decoded});
        else if (findCopyMark(decoded).first >= 0)
            out.append({withoutCopyMarks(decoded), decoded});
    }
    // The search for "--w" spares most queries the parsing. Only the values are looked at, not the
    // parameter names.
    if (!r.query.isEmpty() && r.query.contains("--w")) {
        const QUrlQuery q(QString::fromUtf8(r.query));
        for (const auto& [name, value] : q.queryItems(QUrl::FullyDecoded))
            if (findCopyMark(value).first >= 0)
                out.append({withoutCopyMarks(value), value});
    }
    return out;
}

} // namespace

// Reads the pairs and leaves the request as it is, where mapCopiesBack() also rewrites it.
QList<QPair<QString, QString>> namedCopies(const Request& r)
{
    return pairsIn(r);
}

// Turns a request for copies into one for the originals and returns what it named: a path ending
// in "orders--w2" then ends in "orders", and the pair is "orders" and "orders--w2". The pairs must
// be read first, as the rewriting removes what they are made from.
QList<QPair<QString, QString>> mapCopiesBack(Request& r)
{
    QList<QPair<QString, QString>> pairs = pairsIn(r);
    if (!pairs.isEmpty()) {
        QList<QByteArray> segments = r.path.split('/');
        for (QByteArray& s : segments)
            if (const auto n = numberOriginal(s))
                s = *n;
            else
                s = withoutCopyMarks(s);
        r.path = segments.join('/');
        r.query = withoutCopyMarks(r.query);
        // The target repeats the path and query, so it is built again to keep the three in
        // agreement. A request that names no copy keeps them byte for byte.
        r.target = r.query.isEmpty() ? r.path : r.path + '?' + r.query;
    }
    // Done even without pairs, since a body can name a copy when the path and query do not. Names
    // found only here are not added to the pairs.
    r.body = withoutCopyMarks(r.body);
    return pairs;
}

namespace {

// Whether `s` holds a lengthened text cut short: the text before an
// elision runs into the filler (whole words of it or its start), follows
// it, and is no whole lengthened text.
bool isCut(QStringView s, const QList<qsizetype>& lengths)
{
    const QString& f = fillerText();
    for (qsizetype p = s.indexOf(u'\u2026'); p >= 0; p = s.indexOf(u'\u2026', p + 1)) {
        const QStringView before = s.left(p);
        qsizetype i = before.indexOf(f);
        if (i < 0) {
            // The cut may fall inside the first filler, so the longest start of the filler that
            // ends the text is sought. At least 4 characters must match, or common endings would
            // pass for filler. In "api lengthened" followed by an ellipsis, 11 characters match
            // and the filler starts at 3.
            for (qsizetype m = std::min(f.size() - 1, before.size()); m >= 4 && i < 0; --m)
                if (before.endsWith(QStringView(f).left(m)))
                    i = before.size() - m;
            if (i < 0)
                continue;
        }
        // From its start to the ellipsis the text must repeat the filler without a break; any
        // other character in between means it is not a plain cut.
        bool follows = true;
        for (qsizetype j = i; j < p && follows; ++j)
            follows = before.at(j) == f.at((j - i) % f.size());
        // An ellipsis right after a text of one of the full lengths follows a complete text and is
        // not counted as a cut.
        if (follows && !lengths.contains(p))
            return true;
    }
    return false;
}

} // namespace

// Returns the keys whose texts came back cut, each once. The body is read as JSON if it parses,
// then as a form if its content type says so, and otherwise as one text under "(body)".
QStringList cutTexts(const Request& r, const QList<qsizetype>& lengths)
{
    const QByteArray& body = r.body;
    if (body.isEmpty())
        return {};
    // The ellipsis can arrive as UTF-8, as a JSON escape or percent-encoded. A body with none of
    // these is dismissed before it is parsed.
    const bool raw = body.contains("\xE2\x80\xA6");
    const bool escaped = body.contains("\\u2026");
    const bool encoded = body.contains("%E2%80%A6") || body.contains("%e2%80%a6");
    if (!raw && !escaped && !encoded)
        return {};
    QStringList keys;
    auto check = [&](const QString& key, const QString& text) {
        if (isCut(text, lengths) && !keys.contains(key))
            keys << key;
    };
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError && !doc.isNull()) {
        eachText(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), QString(), check);
        return keys;
    }
    if (r.header("Content-Type").contains("x-www-form-urlencoded")) {
        // A form writes a space as '+', which QUrlQuery leaves alone, and the filler is full of
        // spaces. The replacement comes before decoding, so a real plus, sent as %2B, survives.
        const QUrlQuery q(QString::fromUtf8(QByteArray(body).replace('+', ' ')));
        for (const auto& [name, value] : q.queryItems(QUrl::FullyDecoded)) {
            check(name, name);
            check(name, value);
        }
        return keys;
    }
    check(QStringLiteral("(body)"), QString::fromUtf8(body));
    return keys;
}

// Parses the body and lets `fn` write the new one. Text that is not valid JSON gives an empty
// result without calling `fn`, so a caller sees the same as when `fn` itself returns nothing.
QByteArray rewriteJson(const QByteArray& json, const std::function<QByteArray(const QJsonValue&)>& fn)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return {};
    return fn(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
}

} // namespace lp::forms
