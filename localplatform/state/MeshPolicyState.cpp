/*
 * Turns stored JSON into the Mesh people, sign-ins, policy versions and rule templates of each
 * workspace, and works on policy text written in HuJSON. The records convert through fromJson and
 * toJson pairs, and load fills the workspaces map from them; addLiveDetails later reads the newest
 * version back out of that map. The policy functions keep no state: parse runs stripHuJSON before
 * Qt's JSON parser, and access, unresolvableTests and withRule build on parse. Line numbers
 * reported to the caller refer to the text as it was given, so stripping has to keep its newlines.
 */
#include "MeshPolicyState.h"

#include "SampleData.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace lp {

// Filled by position, so the order of the values here must follow the order of the fields in the
// struct. A missing id or name becomes an empty string.
MeshPersonDevice MeshPersonDevice::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
            optionalText(o, "hostname"),             optionalFlag(o, "online"),
            optionalText(o, "lastSeen"),             optionalFlag(o, "signedIn"),
            optionalText(o, "ipv4")};
}

// The id and name are written even when empty; the other fields go through the helpers as
// optionals.
QJsonObject MeshPersonDevice::toJson() const
{
    QJsonObject o{{"id", id}, {"name", name}};
    insertText(o, "hostname", hostname);
    insertOptional(o, "online", online);
    insertText(o, "lastSeen", lastSeen);
    insertOptional(o, "signedIn", signedIn);
    insertText(o, "ipv4", ipv4);
    return o;
}

// Reads one entry of "people" or "former"; both lists share this shape. Entries of "devices" that
// are not objects still yield a device, with empty id and name.
MeshPerson MeshPerson::fromJson(const QJsonObject& o)
{
    MeshPerson p;
    p.userId = o.value(QStringLiteral("userId")).toString();
    p.name = optionalText(o, "name");
    p.email = optionalText(o, "email");
    p.role = optionalText(o, "role");
    p.meshUser = optionalText(o, "meshUser");
    // Only an object counts as a block. An empty object still makes the person blocked, with no
    // details known, while a missing or null value leaves `blocked` unset.
    if (o.value(QStringLiteral("blocked")).isObject()) {
        const QJsonObject b = o.value(QStringLiteral("blocked")).toObject();
        p.blocked = Block{optionalText(b, "since"), optionalText(b, "reason"), optionalWhole(b, "keysLeft")};
    }
    for (const QJsonValue& v : o.value(QStringLiteral("devices")).toArray())
        p.devices.append(MeshPersonDevice::fromJson(v.toObject()));
    p.stubborn = o.value(QStringLiteral("_stubborn")).toBool();
    return p;
}

// Leaves `stubborn` out, so a person read back from this JSON has it false. "devices" is written
// even when the list is empty.
QJsonObject MeshPerson::toJson() const
{
    QJsonObject o{{"userId", userId}, {"devices", jsonList(devices)}};
    insertText(o, "name", name);
    insertText(o, "email", email);
    insertText(o, "role", role);
    insertText(o, "meshUser", meshUser);
    // The object is inserted even if its three details are unset, since its presence alone tells
    // fromJson that the person is blocked.
    if (blocked) {
        QJsonObject b;
        insertText(b, "since", blocked->since);
        insertText(b, "reason", blocked->reason);
        insertOptional(b, "keysLeft", blocked->keysLeft);
        o.insert(QStringLiteral("blocked"), b);
    }
    return o;
}

// The braces leave the device list empty, and the loop then fills it in the order of the JSON.
MeshUnlinkedUser MeshUnlinkedUser::fromJson(const QJsonObject& o)
{
    MeshUnlinkedUser u{o.value(QStringLiteral("meshUser")).toString(), {}};
    for (const QJsonValue& v : o.value(QStringLiteral("devices")).toArray())
        u.devices.append(MeshPersonDevice::fromJson(v.toObject()));
    return u;
}

QJsonObject MeshUnlinkedUser::toJson() const { return {{"meshUser", meshUser}, {"devices", jsonList(devices)}}; }

// The status is taken as it stands, without a check against the known words. `device` and `person`
// are set only when the JSON holds an object for them.
MeshSignIn MeshSignIn::fromJson(const QJsonObject& o)
{
    MeshSignIn s;
    s.id = o.value(QStringLiteral("id")).toString();
    s.status = o.value(QStringLiteral("status")).toString();
    if (o.value(QStringLiteral("device")).isObject()) {
        const QJsonObject d = o.value(QStringLiteral("device")).toObject();
        s.device = Device{d.value(QStringLiteral("name")).toString(), optionalText(d, "hostname")};
    }
    s.createdAt = optionalText(o, "createdAt");
    s.expiresAt = optionalText(o, "expiresAt");
    if (o.value(QStringLiteral("person")).isObject()) {
        const QJsonObject p = o.value(QStringLiteral("person")).toObject();
        s.person = Person{optionalText(p, "name"), optionalText(p, "email")};
    }
    return s;
}

// Mirrors fromJson: a nested object appears only if its optional is set, so a sign-in without a
// known device or person has no such key at all.
QJsonObject MeshSignIn::toJson() const
{
    QJsonObject o{{"id", id}, {"status", status}};
    if (device) {
        QJsonObject d{{"name", device->name}};
        insertText(d, "hostname", device->hostname);
        o.insert(QStringLiteral("device"), d);
    }
    insertText(o, "createdAt", createdAt);
    insertText(o, "expiresAt", expiresAt);
    if (person) {
        QJsonObject p;
        insertText(p, "name", person->name);
        insertText(p, "email", person->email);
        o.insert(QStringLiteral("person"), p);
    }
    return o;
}

// Positional like the device above: index, src, reason, line. A missing index reads as 0, the same
// as the first test.
MeshPolicyTest MeshPolicyTest::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("index")).toInteger(), optionalText(o, "src"), optionalText(o, "reason"),
            optionalWhole(o, "line")};
}

QJsonObject MeshPolicyTest::toJson() const
{
    QJsonObject o{{"index", index}};
    insertText(o, "src", src);
    insertText(o, "reason", reason);
    insertOptional(o, "line", line);
    return o;
}

MeshPolicyVersion MeshPolicyVersion::fromJson(const QJsonObject& o)
{
    MeshPolicyVersion v;
    v.version = o.value(QStringLiteral("version")).toInteger();
    v.source = optionalText(o, "source");
    v.message = optionalText(o, "message");
    v.createdAt = optionalText(o, "createdAt");
    v.content = optionalText(o, "content");
    // An empty array and a missing one are kept apart: emplace makes a set but empty list, so `[]`
    // stays `[]` when written again and a missing key stays missing.
    if (o.value(QStringLiteral("skippedTests")).isArray()) {
        v.skippedTests.emplace();
        for (const QJsonValue& t : o.value(QStringLiteral("skippedTests")).toArray())
            v.skippedTests->append(MeshPolicyTest::fromJson(t.toObject()));
    }
    return v;
}

QJsonObject MeshPolicyVersion::toJson() const
{
    QJsonObject o{{"version", version}};
    insertText(o, "source", source);
    insertText(o, "message", message);
    insertText(o, "createdAt", createdAt);
    insertText(o, "content", content);
    if (skippedTests)
        o.insert(QStringLiteral("skippedTests"), jsonList(*skippedTests));
    return o;
}

// A template without "src" or "dst" gets empty lists rather than unset ones, so users of the
// template need no check. The values follow the field order of the struct.
MeshRuleTemplate MeshRuleTemplate::fromJson(const QJsonObject& o)
{
    return {o.value(QStringLiteral("id")).toString(),
            o.value(QStringLiteral("title")).toString(),
            optionalText(o, "description"),
            optionalTexts(o, "src").value_or(QStringList()),
            optionalTexts(o, "dst").value_or(QStringList()),
            o.value(QStringLiteral("ports")).toString()};
}

QJsonObject MeshRuleTemplate::toJson() const
{
    QJsonObject o{{"id", id},
                  {"title", title},
                  {"src", QJsonArray::fromStringList(src)},
                  {"dst", QJsonArray::fromStringList(dst)},
                  {"ports", ports}};
    insertText(o, "description", description);
    return o;
}

// Builds each workspace afresh from the bundled resource and stores it under its slug, replacing
// an entry with the same slug. Slugs that the data does not name are not removed. Lists keep the
// order of the JSON, which matters for `versions`: addLiveDetails takes the last one as the
// newest.
void MeshPolicyState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/meshpolicy.json")).value(QStringLiteral("workspaces")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MeshPolicyWorkspace w;
        for (const QJsonValue& v : o.value(QStringLiteral("people")).toArray())
            w.people.append(MeshPerson::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("former")).toArray())
            w.former.append(MeshPerson::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("unlinked")).toArray())
            w.unlinked.append(MeshUnlinkedUser::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("signIns")).toArray())
            w.signIns.append(MeshSignIn::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("versions")).toArray())
            w.versions.append(MeshPolicyVersion::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("devices")).toArray())
            w.devices.append(MeshDevice::fromJson(v.toObject()));
        for (const QJsonValue& v : o.value(QStringLiteral("templates")).toArray())
            w.templates.append(MeshRuleTemplate::fromJson(v.toObject()));
        workspaces.insert(it.key(), w);
    }
}

// `out` must already hold "content", because the isolation report is worked out from that text and
// not from the saved version's own content. Call this after the live text has been put in.
void MeshPolicyState::addLiveDetails(QJsonObject& out, const QString& ws) const
{
    // A workspace that is unknown or has no saved version leaves `out` untouched, so it gets no
    // isolation report either.
    if (!workspaces.contains(ws) || workspaces.value(ws).versions.isEmpty())
        return;
    // Versions are stored oldest first, so the last one describes the latest save. A new version
    // must therefore be appended, not prepended.
    const MeshPolicyVersion last = workspaces.value(ws).versions.last();
    insertText(out, "savedAt", last.createdAt);
    if (last.skippedTests)
        out.insert(QStringLiteral("skippedTests"), jsonList(*last.skippedTests));
    out.insert(QStringLiteral("isolation"), isolation(out.value(QStringLiteral("content")).toString()));
}

// Looks at the raw text line by line, so it also gives an answer for a policy that does not parse.
// An empty text gives ok true and no "problems" key.
QJsonObject MeshPolicyState::isolation(const QString& content)
{
    QJsonArray problems;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QLatin1String("\"src\": [\"*\"]")))
            problems.append(QJsonObject{{"message", "A rule lets every device through"}, {"line", i + 1}});
    QJsonObject out{{"ok", problems.isEmpty()}};
    if (!problems.isEmpty())
        out.insert(QStringLiteral("problems"), problems);
    return out;
}

// Walks the text once with i as the cursor; each branch leaves i on the last character it used up,
// and the loop's own ++i moves past it. For example `[1, 2, ]` becomes `[1, 2 ]`: the first comma
// is followed by a 2 and stays, the second by a bracket and goes.
QString MeshPolicyState::stripHuJSON(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Strings are copied whole, so a `//` or a comma inside one is not taken for syntax. After
        // a backslash the next character is copied unseen, which keeps `\"` from ending the
        // string. An unclosed string runs to the end of the text and is left for the JSON parser
        // to refuse.
        if (c == QLatin1Char('"')) {
            out += c;
            for (++i; i < n; ++i) {
                out += text.at(i);
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    out += text.at(++i);
                else if (text.at(i) == QLatin1Char('"'))
                    break;
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            // Stops on the newline, which is then written by hand because the loop's ++i skips it.
            // A comment at the very end of the text gains a newline.
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(text.at(i) == QLatin1Char('*') && text.at(i + 1) == QLatin1Char('/'))) {
                if (text.at(i) == QLatin1Char('\n'))
                    out += QLatin1Char('\n'); // keeps the line numbers
                ++i;
            }
            // The scan stopped on the `*`; this step moves to the `/` and the loop's ++i past it.
            // The space written next keeps the tokens on either side of the comment apart.
            ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(',')) {
            // Looks ahead without moving i, so the whitespace after a dropped comma is still
            // copied on the next turns, along with its newlines.
            qsizetype j = i + 1;
            while (j < n && text.at(j).isSpace())
                ++j;
            if (j < n && (text.at(j) == QLatin1Char('}') || text.at(j) == QLatin1Char(']')))
                continue;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// `error` and `line` are written only on failure, and each may be null. A text that is valid JSON
// but holds an array at the top fails too, with its own message.
std::optional<QJsonObject> MeshPolicyState::parse(const QString& text, QString* error, int* line)
{
    const QString plain = stripHuJSON(text);
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(plain.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = e.error != QJsonParseError::NoError ? QStringLiteral("The policy is not valid HuJSON: ") + e.errorString()
                                                         : QStringLiteral("The policy must be an object.");
        if (line) {
            const QByteArray utf8 = plain.toUtf8().left(e.offset);
            *line = int(utf8.count('\n')) + 1;
        }
        return std::nullopt;
    }
    return doc.object();
}

namespace {

// Anything but an array gives an empty list, so a rule without "src" or "dst" simply matches
// nothing. An entry that is not a string becomes an empty one.
QStringList policyStrings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// The devices a selector names. `self` marks autogroup:self.
QStringList matchedDevices(const QString& selector, const QList<MeshDevice>& devices, const QJsonObject& groups)
{
    // Ids come out in device order, each at most once for one selector. A tagged device is matched
    // by its tags or by "*", not through its user, which is why the user branches ask for empty
    // tags. A selector of no known form matches nothing.
    QStringList out;
    for (const MeshDevice& d : devices) {
        // Skipped before any selector is tried, so a device waiting for approval is not matched
        // even by "*".
        if (d.pending)
            continue;
        const QStringList tags = d.tags.value_or(QStringList());
        const QString user = d.user.value_or(QString());
        bool hit = false;
        if (selector == QLatin1String("*"))
            hit = true;
        else if (selector == QLatin1String("autogroup:member"))
            hit = tags.isEmpty() && !user.isEmpty();
        else if (selector.startsWith(QLatin1String("tag:")))
            hit = tags.contains(selector);
        else if (selector.endsWith(QLatin1Char('@')))
            hit = tags.isEmpty() && user + QLatin1Char('@') == selector;
        else if (selector.startsWith(QLatin1String("group:"))) {
            // A group member may be written with or without the trailing `@`: both `ann@` and
            // `ann` match a device of the user ann.
            for (const QString& m : policyStrings(groups.value(selector)))
                hit = hit || (tags.isEmpty() && (m == user + QLatin1Char('@') || m == user));
        }
        if (hit)
            out << d.id;
    }
    return out;
}

} // namespace

// Expands each "acls" rule into device pairs and merges equal pairs into one path. Example: ann
// has devices a and b, bob has c, and a rule goes from autogroup:member to `autogroup:self:*`. All
// three devices match both sides, but only a to b and b to a share an owner, so the rule gets two
// paths and `pairs` is 2.
QJsonObject MeshPolicyState::access(const QString& content, const QList<MeshDevice>& devices)
{
    const QJsonArray devicesJson = jsonList(devices);
    QJsonArray rules;
    QJsonArray notEvaluated;
    QList<QJsonObject> paths;
    QHash<QString, qsizetype> pathAt; // from|to|ports -> index
    const std::optional<QJsonObject> policy = parse(content);
    // The reply keeps its four keys when the text does not parse, so a reader finds empty lists
    // and the reason under "notEvaluated".
    if (!policy) {
        notEvaluated.append(QJsonObject{{"where", "The policy"}, {"reason", "it does not parse"}});
        return {{"devices", devicesJson}, {"rules", rules}, {"paths", QJsonArray{}}, {"notEvaluated", notEvaluated}};
    }
    const QJsonObject groups = policy->value(QStringLiteral("groups")).toObject();
    // A tagged device gets an empty owner even if it has a user, in line with matchedDevices. The
    // autogroup:self check further down compares these owners.
    QHash<QString, QString> userOf;
    for (const MeshDevice& d : devices)
        userOf.insert(d.id, d.tags.value_or(QStringList()).isEmpty() ? d.user.value_or(QString()) : QString());
    const QJsonArray acls = policy->value(QStringLiteral("acls")).toArray();
    for (qsizetype i = 0; i < acls.size(); ++i) {
        const QJsonObject a = acls.at(i).toObject();
        const QStringList src = policyStrings(a.value(QStringLiteral("src")));
        const QStringList dstRaw = policyStrings(a.value(QStringLiteral("dst")));
        QStringList dst;
        QStringList ports;
        QStringList dstPorts;
        for (const QString& d : dstRaw) {
            static const QRegularExpression portsRule(QStringLiteral("^(\\*|[0-9,\\-]+)$"));
            // The last colon is the one that can start the ports, since selectors hold colons
            // themselves. `tag:web:443` splits into `tag:web` and `443`; in `tag:web` the part
            // after the colon does not look like ports, so the whole text is the selector and the
            // ports are `*`.
            const qsizetype colon = d.lastIndexOf(QLatin1Char(':'));
            const bool hasPorts = colon > 0 && portsRule.match(d.mid(colon + 1)).hasMatch();
            dst << (hasPorts ? d.left(colon) : d);
            const QString p = hasPorts ? d.mid(colon + 1) : QStringLiteral("*");
            // `dstPorts` runs parallel to `dst` and is read by the same index below, so both must
            // grow together. `ports` holds each value once and only serves the rule's summary.
            dstPorts << p;
            if (!ports.contains(p))
                ports << p;
        }
        int pairs = 0;
        QStringList fromIds;
        for (const QString& s : src)
            fromIds << matchedDevices(s, devices, groups);
        for (qsizetype k = 0; k < dst.size(); ++k) {
            const bool self = dst.at(k) == QLatin1String("autogroup:self");
            // autogroup:self is no selector that matchedDevices knows, so it is widened to the
            // devices of all members here and narrowed to the same owner inside the loop.
            const QStringList toIds = self ? matchedDevices(QStringLiteral("autogroup:member"), devices, groups)
                                           : matchedDevices(dst.at(k), devices, groups);
            const QString p = dstPorts.at(k);
            for (const QString& f : fromIds)
                for (const QString& t : toIds) {
                    if (f == t || (self && userOf.value(f) != userOf.value(t)))
                        continue;
                    // The ports are part of the key as plain text, so `80` and `80,443` between
                    // the same two devices stay separate paths.
                    const QString key = f + QLatin1Char('|') + t + QLatin1Char('|') + p;
                    const QString ref = QStringLiteral("acls[%1]").arg(i);
                    // A path that exists already only gains the rule's name: if rules 0 and 3 both
                    // open it, its "rules" are `acls[0]` and `acls[3]`. The contains check matters
                    // when two selectors of one rule cover the same device.
                    if (pathAt.contains(key)) {
                        QJsonObject& o = paths[pathAt.value(key)];
                        QJsonArray r = o.value(QStringLiteral("rules")).toArray();
                        if (!r.contains(ref))
                            r.append(ref);
                        o.insert(QStringLiteral("rules"), r);
                    } else {
                        QJsonObject o{{"from", f}, {"to", t}, {"ports", QJsonArray{p}}, {"rules", QJsonArray{ref}}};
                        if (self)
                            o.insert(QStringLiteral("selfOnly"), true);
                        // The index is taken before the append, so it is the place the new path
                        // will have. Paths are never removed or reordered, which keeps stored
                        // indexes valid.
                        pathAt.insert(key, paths.size());
                        paths << o;
                    }
                    ++pairs;
                }
        }
        QJsonObject rule{{"kind", "acl"},
                         {"index", i},
                         {"src", QJsonArray::fromStringList(src)},
                         {"dst", QJsonArray::fromStringList(dst)},
                         {"ports", QJsonArray::fromStringList(ports)},
                         {"evaluated", true},
                         {"pairs", pairs}};
        rules.append(rule);
    }
    // Grants are listed for display with evaluated false and add no paths. Their "ip" list is
    // shown as the ports.
    const QJsonArray grants = policy->value(QStringLiteral("grants")).toArray();
    for (qsizetype i = 0; i < grants.size(); ++i) {
        const QJsonObject g = grants.at(i).toObject();
        rules.append(QJsonObject{{"kind", "grant"},
                                 {"index", i},
                                 {"src", g.value(QStringLiteral("src")).toArray()},
                                 {"dst", g.value(QStringLiteral("dst")).toArray()},
                                 {"ports", g.value(QStringLiteral("ip")).toArray()},
                                 {"evaluated", false},
                                 {"note", "grants with app capabilities are not worked out here"}});
    }
    QJsonArray out;
    for (const QJsonObject& p : paths)
        out.append(p);
    if (policy->contains(QStringLiteral("postures")))
        notEvaluated.append(QJsonObject{{"where", "postures"}, {"reason", "device posture checks are not worked out"}});
    return {{"devices", devicesJson}, {"rules", rules}, {"paths", out}, {"notEvaluated", notEvaluated}};
}

// A text that does not parse gives an empty list, the same as a policy whose tests are all fine;
// call parse to tell the two apart.
QList<MeshPolicyTest> MeshPolicyState::unresolvableTests(const QString& content, const QList<MeshDevice>& devices)
{
    QList<MeshPolicyTest> out;
    const std::optional<QJsonObject> policy = parse(content);
    if (!policy)
        return out;
    QSet<QString> names;
    for (const MeshDevice& d : devices)
        names.insert(d.name);
    const QJsonArray tests = policy->value(QStringLiteral("tests")).toArray();
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < tests.size(); ++i) {
        const QString src = tests.at(i).toObject().value(QStringLiteral("src")).toString();
        const QString host = src.section(QLatin1Char(':'), 0, 0);
        // Sources given as a tag or a user are not hosts and are passed over, as is a missing
        // source. Otherwise the part before the first colon must equal a device's `name`; its
        // `hostname` is not consulted.
        if (src.isEmpty() || src.startsWith(QLatin1String("tag:")) || src.contains(QLatin1Char('@')) || names.contains(host))
            continue;
        MeshPolicyTest t{i, src, QStringLiteral("no device named %1").arg(host), std::nullopt};
        // Searches the caller's text, not the stripped one, for the quoted source and takes the
        // first line that holds it, counted from 1. `line` stays unset if none does.
        for (qsizetype l = 0; l < lines.size(); ++l)
            if (lines.at(l).contains(QLatin1Char('"') + src + QLatin1Char('"'))) {
                t.line = l + 1;
                break;
            }
        out.append(t);
    }
    return out;
}

// Edits the text by lines instead of writing the parsed object back, so the comments and layout of
// the policy survive. `diff` and `added` may each be null.
QString MeshPolicyState::withRule(const QString& content, const QJsonArray& src, const QJsonArray& dst,
                                  const QString& ports, const QString& note, QString* diff, QStringList* added)
{
    QStringList lines = content.split(QLatin1Char('\n'));
    const std::optional<QJsonObject> policy = parse(content);
    // With a text that does not parse there are no known owners, so a tag found in the loop below
    // counts as new. The edit still goes ahead.
    const QJsonObject owners = policy ? policy->value(QStringLiteral("tagOwners")).toObject() : QJsonObject{};
    QStringList newTags;
    for (const QJsonValue& v : src + dst) {
        const QString s = v.toString();
        if (s.startsWith(QLatin1String("tag:")) && !owners.contains(s) && !newTags.contains(s))
            newTags << s;
    }
    QJsonArray dstWithPorts;
    // Ports are appended after a colon, the form that access splits again: `tag:web` with `443`
    // becomes `tag:web:443`.
    for (const QJsonValue& v : dst)
        dstWithPorts.append(v.toString() + QLatin1Char(':') + ports);
    // Both values go into one arg call, which replaces the markers in a single pass, so a `%2`
    // inside a source name is not filled in by mistake. The comma at the end is fine before a
    // closing bracket because stripHuJSON drops it.
    const QString rule = QStringLiteral("    {\"action\": \"accept\", \"src\": %1, \"dst\": %2},")
                             .arg(QString::fromUtf8(QJsonDocument(src).toJson(QJsonDocument::Compact)),
                                  QString::fromUtf8(QJsonDocument(dstWithPorts).toJson(QJsonDocument::Compact)));
    QStringList ruleLines;
    if (!note.isEmpty())
        ruleLines << QStringLiteral("    // ") + QString(note).replace(QLatin1Char('\n'), QLatin1Char(' '));
    ruleLines << rule;

    // Where the rule goes: before the line that closes "acls".
    qsizetype aclsAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QLatin1String("\"acls\""))) {
            aclsAt = i;
            break;
        }
    qsizetype closeAt = -1;
    // Starts on the line after "acls" and takes the first line that begins with `]`. If "acls" was
    // not found, the condition ends the loop at once and closeAt stays -1.
    for (qsizetype i = aclsAt + 1; aclsAt >= 0 && i < lines.size(); ++i)
        if (lines.at(i).trimmed().startsWith(QLatin1Char(']'))) {
            closeAt = i;
            break;
        }
    QString hunks;
    // Reads its context from `lines`, so it must run before the insertion it describes. It shows
    // up to one line before and one after the spot. With at = 5, one new line and enough text,
    // from is 4 and to is 6, which gives the header `@@ -5,2 +5,3 @@`.
    auto hunk = [&](qsizetype at, const QStringList& insert) {
        const qsizetype from = std::max<qsizetype>(0, at - 1);
        const qsizetype to = std::min<qsizetype>(lines.size(), at + 1);
        hunks += QStringLiteral("@@ -%1,%2 +%1,%3 @@\n").arg(from + 1).arg(to - from).arg(to - from + insert.size());
        for (qsizetype i = from; i < at; ++i)
            hunks += QLatin1Char(' ') + lines.at(i) + QLatin1Char('\n');
        for (const QString& l : insert)
            hunks += QLatin1Char('+') + l + QLatin1Char('\n');
        for (qsizetype i = at; i < to; ++i)
            hunks += QLatin1Char(' ') + lines.at(i) + QLatin1Char('\n');
    };
    if (closeAt < 0) {
        // No "acls" list yet: one before the final brace.
        qsizetype end = lines.size() - 1;
        while (end > 0 && !lines.at(end).trimmed().startsWith(QLatin1Char('}')))
            --end;
        QStringList block{QStringLiteral("  \"acls\": [")};
        block << ruleLines << QStringLiteral("  ],");
        hunk(end, block);
        // Adding k to the position keeps the block in order; inserting at the same index each time
        // would reverse it.
        for (qsizetype k = 0; k < block.size(); ++k)
            lines.insert(end + k, block.at(k));
    } else {
        hunk(closeAt, ruleLines);
        for (qsizetype k = 0; k < ruleLines.size(); ++k)
            lines.insert(closeAt + k, ruleLines.at(k));
    }
    if (!newTags.isEmpty()) {
        qsizetype ownersAt = -1;
        // Searched only now, since the rule's insertion may have moved this line down.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(QLatin1String("\"tagOwners\""))) {
                ownersAt = i;
                break;
            }
        QStringList tagLines;
        for (const QString& t : newTags)
            tagLines << QStringLiteral("    \"%1\": [\"autogroup:admin\"],").arg(t);
        if (ownersAt >= 0) {
            // The entries go directly below the line that holds "tagOwners", so its opening brace
            // has to be on that line.
            for (qsizetype k = 0; k < tagLines.size(); ++k)
                lines.insert(ownersAt + 1 + k, tagLines.at(k));
            // This hunk carries a label where the rule's hunk has line numbers, and shows no
            // context lines.
            hunks += QStringLiteral("@@ tagOwners @@\n");
            for (const QString& l : tagLines)
                hunks += QLatin1Char('+') + l + QLatin1Char('\n');
        }
    }
    if (diff)
        *diff = QStringLiteral("--- a/policy.hujson\n+++ b/policy.hujson\n") + hunks;
    if (added)
        *added = newTags;
    return lines.join(QLatin1Char('\n'));
}

} // namespace lp
