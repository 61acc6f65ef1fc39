#include "core/mesh/PGMesh.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace PGMesh {

std::optional<Label> statusLabel(const QString& status)
{
    static const QHash<QString, Label> table{
        {QStringLiteral("running"), {QStringLiteral("Running"), Tone::Ok}},
        {QStringLiteral("provisioning"), {QStringLiteral("Starting"), Tone::Warn}},
        {QStringLiteral("suspended"), {QStringLiteral("Paused"), Tone::Warn}},
        {QStringLiteral("disabled"), {QStringLiteral("Off"), Tone::Bad}},
        {QStringLiteral("error"), {QStringLiteral("Error"), Tone::Bad}},
    };
    const auto it = table.constFind(status);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

Label statusPill(const QString& status)
{
    return statusLabel(status).value_or(Label{QStringLiteral("Error"), Tone::Bad});
}

namespace {

// Both passes read the text through its characters and write into a buffer
// of its length (neither makes the text longer): a policy can be megabytes,
// and it is read whenever a sheet opens.

// Pass 1: comments out, strings kept.
QString stripComments(const QString& s)
{
    const qsizetype n = s.size();
    const auto* in = reinterpret_cast<const char16_t*>(s.constData());
    QString out(n, Qt::Uninitialized);
    auto* put = reinterpret_cast<char16_t*>(out.data());
    qsizetype len = 0;
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (inString) {
            put[len++] = c;
            if (c == u'\\' && i + 1 < n)
                put[len++] = in[++i];
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
            put[len++] = c;
            continue;
        }
        if (c == u'/' && i + 1 < n && in[i + 1] == u'/') {
            // A line comment runs to the line end: "\n", "\r\n" or a lone "\r".
            qsizetype j = i + 2;
            while (j < n && in[j] != u'\n' && in[j] != u'\r')
                ++j;
            if (j < n && in[j] == u'\r' && j + 1 < n && in[j + 1] == u'\n')
                ++j;
            put[len++] = u'\n';
            i = j; // the line end goes with the comment
            continue;
        }
        if (c == u'/' && i + 1 < n && in[i + 1] == u'*') {
            // The search for "*/" starts after the opening "*", so "/*/" does not close itself.
            qsizetype j = i + 2;
            while (j + 1 < n && !(in[j] == u'*' && in[j + 1] == u'/'))
                ++j;
            put[len++] = u' ';
            i = (j + 1 < n) ? j + 1 : n;
            continue;
        }
        put[len++] = c;
    }
    out.truncate(len);
    return out;
}

// Pass 2: trailing commas out, strings kept. A comma is dropped when the next
// character that is not white space (the Unicode White_Space property, line
// ends included) is "}" or "]".
QString stripCommas(const QString& s)
{
    const qsizetype n = s.size();
    const auto* in = reinterpret_cast<const char16_t*>(s.constData());
    QString out(n, Qt::Uninitialized);
    auto* put = reinterpret_cast<char16_t*>(out.data());
    qsizetype len = 0;
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (inString) {
            put[len++] = c;
            if (c == u'\\' && i + 1 < n)
                put[len++] = in[++i];
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
            put[len++] = c;
            continue;
        }
        if (c == u',') {
            qsizetype j = i + 1;
            while (j < n && QChar::isSpace(char32_t(in[j])))
                ++j;
            if (j < n && (in[j] == u'}' || in[j] == u']'))
                continue;
        }
        put[len++] = c;
    }
    out.truncate(len);
    return out;
}

} // namespace

QString stripHuJSON(const QString& text) { return stripCommas(stripComments(text)); }

QList<QStringList> keys(const QStringList& members, const std::optional<QString>& text)
{
    QList<QStringList> out(members.size());
    if (!text)
        return out;
    const QString stripped = stripHuJSON(*text);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(stripped.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonObject top = doc.object();
    struct Placed {
        qsizetype at;
        QString key;
    };
    for (qsizetype m = 0; m < members.size(); ++m) {
        const QJsonValue v = top.value(members.at(m));
        if (!v.isObject())
            continue;
        QList<Placed> placed;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const qsizetype at = stripped.indexOf(QLatin1Char('"') + it.key() + QLatin1Char('"'));
            placed.append({at < 0 ? std::numeric_limits<qsizetype>::max() : at, it.key()});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
        QStringList& keys = out[m];
        keys.reserve(placed.size());
        for (const Placed& p : placed)
            keys << p.key;
    }
    return out;
}

QStringList keys(const QString& member, const std::optional<QString>& text) { return keys(QStringList{member}, text).first(); }

QStringList tagOwners(const std::optional<QString>& text, const std::optional<QString>& pendingTag)
{
    QStringList out = keys(QStringLiteral("tagOwners"), text);
    if (pendingTag)
        out.removeAll(*pendingTag);
    return out;
}

} // namespace PGMesh
