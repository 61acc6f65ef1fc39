/*
 * Turns server, task, preset, run and node records into request bodies, display lines and yes/no
 * decisions. The functions keep no state between calls, and the current time comes in as an
 * argument. A preset passes through presetValue and substitute into presetStep, and the PGStep it
 * gives is the type that taskBody filters and serialises. A recorded run is matched by runTaken
 * before runSucceeded judges it. Text chosen by a server goes through quoted() before it enters a
 * title or line.
 */
#include "core/servers/ServersRules.h"

#include "core/Fmt.h"
#include "core/PG.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace ServersRules {

namespace {

QString sep() { return QStringLiteral(" \u00B7 "); }

// A server's text as a line or a title quotes it: its first and last
// thousand characters.
QString quoted(const QString& text) { return Text::shownSlice(text, Qt::ElideMiddle); }

} // namespace

bool isBlank(const QString& text) { return Text::trimHorizontal(text).isEmpty(); }

// The pattern runs first because toLongLong alone would accept surrounding spaces. "+80" gives 80
// and "-1" gives -1, while "2222 " with a trailing space gives 22.
qint64 parsePort(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return 22;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // After the pattern has matched, ok is false only on overflow: 99999999999999999999 is all
    // digits but does not fit 64 bits, so it becomes 22.
    return ok ? n : 22;
}

bool canRegister(const RegisterForm& form)
{
    // The secret is tested with isEmpty, not isBlank, so one made only of spaces counts.
    // registerBody sends it untrimmed, and the two must keep agreeing on that.
    return !isBlank(form.name) && !isBlank(form.host) && !form.secret.isEmpty();
}

QJsonObject registerBody(const RegisterForm& form)
{
    const QString user = Text::trimHorizontal(form.username);
    // Name, host and user are trimmed, but secret and passphrase go exactly as typed, since a
    // space can belong to them. Nothing is validated here: a blank name would be sent as an empty
    // string, so canRegister has to be asked first.
    QJsonObject body{
        {QStringLiteral("name"), Text::trimHorizontal(form.name)},
        {QStringLiteral("host"), Text::trimHorizontal(form.host)},
        {QStringLiteral("port"), parsePort(form.port)},
        {QStringLiteral("username"), user.isEmpty() ? QStringLiteral("root") : user},
        {QStringLiteral("authType"), form.authType},
        {QStringLiteral("secret"), form.secret},
    };
    if (form.authType == QStringLiteral("key") && !form.passphrase.isEmpty())
        body.insert(QStringLiteral("passphrase"), form.passphrase);
    return body;
}

qint64 taskCount(const QList<PGRemoteServer>& servers)
{
    qint64 n = 0;
    for (const PGRemoteServer& s : servers)
        n += s.taskCount.value_or(0);
    return n;
}

int keyCount(const QList<PGRemoteServer>& servers)
{
    int n = 0;
    for (const PGRemoteServer& s : servers)
        n += s.usesKey() ? 1 : 0;
    return n;
}

QString plural(qint64 n, const QString& noun)
{
    // Only exactly 1 drops the "s", and the noun must be one whose plural simply adds it.
    return QString::number(n) + QLatin1Char(' ') + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

QString runnerSummary(const QList<PGRemoteServer>& servers, const std::optional<QDateTime>& loadedAt,
                      const QDateTime& now)
{
    return QStringList{plural(servers.size(), QStringLiteral("target")),
                       plural(taskCount(servers), QStringLiteral("task")),
                       QString::number(keyCount(servers)) + QStringLiteral(" with SSH key"),
                       QStringLiteral("encrypted at rest"),
                       loadedAt ? QStringLiteral("synced ") + Fmt::ago(*loadedAt, now) : QStringLiteral("not synced")}
        .join(sep());
}

QString authLabel(const PGRemoteServer& server)
{
    return server.usesKey() ? QStringLiteral("SSH key") : QStringLiteral("Password");
}

QString shownEndpoint(const PGRemoteServer& server)
{
    // A missing user reads "root", but one that is present and empty stays empty. For the host,
    // missing and empty both read "not-configured". With only the host "box" set, the line is
    // "root@box:22".
    return quoted(server.username.value_or(QStringLiteral("root"))) + QLatin1Char('@')
           + (server.host && !server.host->isEmpty() ? quoted(*server.host) : QStringLiteral("not-configured"))
           + QLatin1Char(':') + QString::number(server.port.value_or(22));
}

QString deleteServerTitle(const QString& name)
{
    return QStringLiteral("Delete server \"") + quoted(name) + QStringLiteral("\" and all its tasks?");
}

QString deleteTaskTitle(const QString& name) { return QStringLiteral("Delete task \"") + quoted(name) + QStringLiteral("\"?"); }

// The index counts from 0. The width 2 is a minimum, so index 0 gives "01" and index 99 gives
// "100" uncut.
QString stepNumber(int index) { return QString::asprintf("%02d", index + 1); }

std::optional<QJsonObject> taskBody(const QString& name, const QList<PGStep>& steps)
{
    QJsonArray kept;
    for (const PGStep& s : steps) {
        const QString command = s.command.toString();
        // Trimming serves only this test. The command itself is stored as written, so its
        // indentation and line breaks survive.
        if (isBlank(command))
            continue;
        QJsonObject step{{QStringLiteral("command"), command}};
        // A missing and a blank directory are treated alike: the key is left out, not sent as an
        // empty string. The step name below follows the same rule.
        const QString cwd = Text::trimHorizontal(s.cwd.value_or(QString()));
        if (!cwd.isEmpty())
            step.insert(QStringLiteral("cwd"), cwd);
        const QString stepName = Text::trimHorizontal(s.name.value_or(QString()));
        if (!stepName.isEmpty())
            step.insert(QStringLiteral("name"), stepName);
        kept.append(step);
    }
    const QString trimmed = Text::trimHorizontal(name);
    // This is checked after the loop because it depends on the steps that were kept: three steps
    // with blank commands count as no steps.
    if (trimmed.isEmpty() || kept.isEmpty())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("name"), trimmed}, {QStringLiteral("steps"), kept}};
}

QString presetValue(const PGPreset::Field& field, const QHash<QString, QString>& values)
{
    const auto it = values.constFind(field.key);
    // constFind tells an absent key from one stored with an empty text. A field the user cleared
    // therefore stays empty and does not fall back to the placeholder.
    return Text::trimHorizontal(it != values.constEnd() ? *it : field.placeholder.value_or(QString()));
}

QString substitute(const QString& text, const QString& key, const QString& value)
{
    // The key is escaped so that its characters match literally: without that, the key "a.b" would
    // also match "{{axb}}".
    const QRegularExpression re(QStringLiteral("\\{\\{\\s*") + QRegularExpression::escape(key)
                                + QStringLiteral("\\s*\\}\\}"));
    if (!re.isValid())
        return text;
    // Built by hand: QString::replace would read "\1" in the value as a
    // back-reference.
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    // For "cd {{ dir }} && ls" and the value "/srv", the match spans 3 to 12: "cd " is copied,
    // "/srv" added, and " && ls" follows after the loop. Matching runs over the input, not over
    // out, so a value that contains its own placeholder is not expanded again.
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += value;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

PGStep presetStep(const PGPreset& preset, const QHash<QString, QString>& values)
{
    QString text = preset.templ;
    std::optional<QString> cwd;
    for (const PGPreset::Field& f : preset.fields.value_or(QList<PGPreset::Field>{})) {
        const QString value = presetValue(f, values);
        // The cwd field is taken out before substitution, so a placeholder with its key stays in
        // the text as written. An empty value means no directory.
        if (preset.cwdField && f.key == *preset.cwdField) {
            cwd = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
            continue;
        }
        // Each field works on the result of the earlier ones. If the value of the first field
        // contains "{{b}}" and b comes later, that gets filled in too, so field order affects the
        // result.
        text = substitute(text, f.key, value);
    }
    return {preset.name, cwd, text};
}

PGStep plainPresetStep(const PGPreset& preset) { return {preset.name, std::nullopt, preset.templ}; }

bool runSucceeded(const PGRunResult& r)
{
    // All three signs must agree: a status of "success" with exit code 1 is still a failure.
    return r.ok == true && r.status == QStringLiteral("success") && r.exitCode == 0;
}

bool runSucceeded(const PGRunList::R& r) { return r.status == QStringLiteral("success") && r.exitCode == 0; }

bool runTaken(const PGRunList::R& r, const QDateTime& start)
{
    // An unfinished run has no verdict yet, so the caller has to go on waiting.
    if (r.status == QStringLiteral("running"))
        return false;
    const std::optional<QDateTime> started = Fmt::date(r.startedAt);
    if (!started)
        return false;
    // msecsTo is negative when the run began before `start`. With `start` at 12:00:10, a run dated
    // 12:00:06 gives -4000 and is taken, while one dated 12:00:04 gives -6000 and counts as an
    // earlier run.
    return start.msecsTo(*started) >= -5000;
}

QString unconfirmedText(const QString& errorText)
{
    return errorText + QStringLiteral("\n\nResult could not be confirmed. Check Activity before retrying.");
}

QString commandCount(int n) { return plural(n, QStringLiteral("command")); }

NodeState nodeState(const PGOwnNode& node)
{
    // The order decides: online wins, connected but not online is Offline, and neither is Waiting.
    if (node.isOnline())
        return NodeState::Online;
    if (node.isConnected())
        return NodeState::Offline;
    return NodeState::Waiting;
}

QString nodeStateText(NodeState state)
{
    switch (state) {
    case NodeState::Online:
        return QStringLiteral("Online");
    case NodeState::Offline:
        return QStringLiteral("Offline");
    case NodeState::Waiting:
        break;
    }
    return QStringLiteral("Waiting for the agent");
}

QString gb(const std::optional<double>& megabytes)
{
    // These checks must come before the casts below, because converting a NaN or an out-of-range
    // double to qint64 is undefined.
    if (!megabytes || !std::isfinite(*megabytes) || std::fabs(*megabytes) > 1e15)
        return QStringLiteral("0 MB");
    const double mb = *megabytes;
    // Gigabytes are rounded and megabytes cut: 1536 gives "2 GB", 1023.9 gives "1023 MB".
    if (mb >= 1024)
        return QString::number(qint64(std::round(mb / 1024))) + QStringLiteral(" GB");
    return QString::number(qint64(std::trunc(mb))) + QStringLiteral(" MB");
}

QString resourcesLine(const PGOwnNode& node)
{
    return PG::num(node.totalCpuCores.value_or(0)) + QStringLiteral(" vCPU") + sep() + gb(node.totalMemoryMB) + sep()
           + PG::num(node.totalDiskGB.value_or(0)) + QStringLiteral(" GB");
}

QString countsLine(const PGOwnNode& node)
{
    return plural(node.serviceCount.value_or(0), QStringLiteral("service")) + sep()
           + plural(node.databaseCount.value_or(0), QStringLiteral("db"));
}

QString hostLine(const PGOwnNode& node)
{
    return quoted(node.publicIp.value_or(QString())) + sep() + quoted(node.domainSuffix.value_or(QString()));
}

QString nodesSub(const QList<PGOwnNode>& nodes, bool loading)
{
    const QString sentence = QStringLiteral("Your machines. Nothing is deployed to them unless you pick them.");
    // Without a loaded, non-empty list there is no count to show, which also avoids "0/0 online".
    if (loading || nodes.isEmpty())
        return sentence;
    int online = 0;
    for (const PGOwnNode& n : nodes)
        online += n.isOnline() ? 1 : 0;
    return QString::number(online) + QLatin1Char('/') + QString::number(nodes.size()) + QStringLiteral(" online")
           + sep() + sentence;
}

bool entitled(const PGAddons& addons)
{
    for (const PGAddons::Held& h : addons.held)
        if (h.kind == QStringLiteral("own_servers"))
            return true;
    return false;
}

QSet<QString> connectedIds(const QList<PGOwnNode>& nodes)
{
    // Membership follows isConnected, not isOnline, so nodes that nodeState calls Offline are
    // included.
    QSet<QString> ids;
    for (const PGOwnNode& n : nodes)
        if (n.isConnected())
            ids.insert(n.id);
    return ids;
}

QString maskedCommand(const QString& command, const QString& code)
{
    // replace() would match an empty code at every position and scatter bullets through the
    // command.
    if (code.isEmpty())
        return command;
    QString out = command;
    // The mask is eight bullets whatever the length of the code, so it does not give that length
    // away.
    return out.replace(code, QString(8, QChar(0x2022)));
}

QString pairingName(const QString& typed)
{
    const QString name = Text::trimHorizontal(typed);
    return name.isEmpty() ? QStringLiteral("My server") : name;
}

} // namespace ServersRules
