#include "MeshPolicyState.h"

#include "SampleData.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace lp {

void MeshPolicyState::load()
{
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/meshpolicy.json")).value(QStringLiteral("workspaces")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        MeshPolicyWorkspace w;
        w.people = o.value(QStringLiteral("people")).toArray();
        w.former = o.value(QStringLiteral("former")).toArray();
        w.unlinked = o.value(QStringLiteral("unlinked")).toArray();
        w.signIns = o.value(QStringLiteral("signIns")).toArray();
        w.versions = o.value(QStringLiteral("versions")).toArray();
        w.devices = o.value(QStringLiteral("devices")).toArray();
        w.templates = o.value(QStringLiteral("templates")).toArray();
        workspaces.insert(it.key(), w);
    }
}

void MeshPolicyState::addLiveDetails(QJsonObject& out, const QString& ws) const
{
    if (!workspaces.contains(ws) || workspaces.value(ws).versions.isEmpty())
        return;
    const QJsonObject last = workspaces.value(ws).versions.last().toObject();
    out.insert(QStringLiteral("savedAt"), last.value(QStringLiteral("createdAt")));
    if (last.contains(QStringLiteral("skippedTests")))
        out.insert(QStringLiteral("skippedTests"), last.value(QStringLiteral("skippedTests")));
    out.insert(QStringLiteral("isolation"), isolation(out.value(QStringLiteral("content")).toString()));
}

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

QString MeshPolicyState::stripHuJSON(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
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
            ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char(',')) {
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

QStringList policyStrings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// The devices a selector names. `self` marks autogroup:self.
QStringList matchedDevices(const QString& selector, const QJsonArray& devices, const QJsonObject& groups)
{
    QStringList out;
    for (const QJsonValue& v : devices) {
        const QJsonObject d = v.toObject();
        if (d.value(QStringLiteral("pending")).toBool())
            continue;
        const QStringList tags = policyStrings(d.value(QStringLiteral("tags")));
        const QString user = d.value(QStringLiteral("user")).toString();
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
            for (const QString& m : policyStrings(groups.value(selector)))
                hit = hit || (tags.isEmpty() && (m == user + QLatin1Char('@') || m == user));
        }
        if (hit)
            out << d.value(QStringLiteral("id")).toString();
    }
    return out;
}

} // namespace

QJsonObject MeshPolicyState::access(const QString& content, const QJsonArray& devices)
{
    QJsonArray rules;
    QJsonArray notEvaluated;
    QList<QJsonObject> paths;
    QHash<QString, qsizetype> pathAt; // from|to|ports -> index
    const std::optional<QJsonObject> policy = parse(content);
    if (!policy) {
        notEvaluated.append(QJsonObject{{"where", "The policy"}, {"reason", "it does not parse"}});
        return {{"devices", devices}, {"rules", rules}, {"paths", QJsonArray{}}, {"notEvaluated", notEvaluated}};
    }
    const QJsonObject groups = policy->value(QStringLiteral("groups")).toObject();
    QHash<QString, QString> userOf;
    for (const QJsonValue& v : devices)
        userOf.insert(v.toObject().value(QStringLiteral("id")).toString(),
                      v.toObject().value(QStringLiteral("tags")).toArray().isEmpty()
                          ? v.toObject().value(QStringLiteral("user")).toString()
                          : QString());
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
            const qsizetype colon = d.lastIndexOf(QLatin1Char(':'));
            const bool hasPorts = colon > 0 && portsRule.match(d.mid(colon + 1)).hasMatch();
            dst << (hasPorts ? d.left(colon) : d);
            const QString p = hasPorts ? d.mid(colon + 1) : QStringLiteral("*");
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
            const QStringList toIds = self ? matchedDevices(QStringLiteral("autogroup:member"), devices, groups)
                                           : matchedDevices(dst.at(k), devices, groups);
            const QString p = dstPorts.at(k);
            for (const QString& f : fromIds)
                for (const QString& t : toIds) {
                    if (f == t || (self && userOf.value(f) != userOf.value(t)))
                        continue;
                    const QString key = f + QLatin1Char('|') + t + QLatin1Char('|') + p;
                    const QString ref = QStringLiteral("acls[%1]").arg(i);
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
    return {{"devices", devices}, {"rules", rules}, {"paths", out}, {"notEvaluated", notEvaluated}};
}

QJsonArray MeshPolicyState::unresolvableTests(const QString& content, const QJsonArray& devices)
{
    QJsonArray out;
    const std::optional<QJsonObject> policy = parse(content);
    if (!policy)
        return out;
    QSet<QString> names;
    for (const QJsonValue& v : devices)
        names.insert(v.toObject().value(QStringLiteral("name")).toString());
    const QJsonArray tests = policy->value(QStringLiteral("tests")).toArray();
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < tests.size(); ++i) {
        const QString src = tests.at(i).toObject().value(QStringLiteral("src")).toString();
        const QString host = src.section(QLatin1Char(':'), 0, 0);
        if (src.isEmpty() || src.startsWith(QLatin1String("tag:")) || src.contains(QLatin1Char('@')) || names.contains(host))
            continue;
        QJsonObject t{{"index", i}, {"src", src}, {"reason", QStringLiteral("no device named %1").arg(host)}};
        for (qsizetype l = 0; l < lines.size(); ++l)
            if (lines.at(l).contains(QLatin1Char('"') + src + QLatin1Char('"'))) {
                t.insert(QStringLiteral("line"), l + 1);
                break;
            }
        out.append(t);
    }
    return out;
}

QString MeshPolicyState::withRule(const QString& content, const QJsonArray& src, const QJsonArray& dst,
                                  const QString& ports, const QString& note, QString* diff, QStringList* added)
{
    QStringList lines = content.split(QLatin1Char('\n'));
    const std::optional<QJsonObject> policy = parse(content);
    const QJsonObject owners = policy ? policy->value(QStringLiteral("tagOwners")).toObject() : QJsonObject{};
    QStringList newTags;
    for (const QJsonValue& v : src + dst) {
        const QString s = v.toString();
        if (s.startsWith(QLatin1String("tag:")) && !owners.contains(s) && !newTags.contains(s))
            newTags << s;
    }
    QJsonArray dstWithPorts;
    for (const QJsonValue& v : dst)
        dstWithPorts.append(v.toString() + QLatin1Char(':') + ports);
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
    for (qsizetype i = aclsAt + 1; aclsAt >= 0 && i < lines.size(); ++i)
        if (lines.at(i).trimmed().startsWith(QLatin1Char(']'))) {
            closeAt = i;
            break;
        }
    QString hunks;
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
        for (qsizetype k = 0; k < block.size(); ++k)
            lines.insert(end + k, block.at(k));
    } else {
        hunk(closeAt, ruleLines);
        for (qsizetype k = 0; k < ruleLines.size(); ++k)
            lines.insert(closeAt + k, ruleLines.at(k));
    }
    if (!newTags.isEmpty()) {
        qsizetype ownersAt = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(QLatin1String("\"tagOwners\""))) {
                ownersAt = i;
                break;
            }
        QStringList tagLines;
        for (const QString& t : newTags)
            tagLines << QStringLiteral("    \"%1\": [\"autogroup:admin\"],").arg(t);
        if (ownersAt >= 0) {
            for (qsizetype k = 0; k < tagLines.size(); ++k)
                lines.insert(ownersAt + 1 + k, tagLines.at(k));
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
