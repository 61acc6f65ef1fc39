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

// Pass 1: comments out, strings kept.
QString stripComments(const QString& s)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (inString) {
            out += c;
            if (c == QLatin1Char('\\') && i + 1 < n) {
                out += s.at(++i);
            } else if (c == QLatin1Char('"')) {
                inString = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
            out += c;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            // A line comment runs to the line end: "\n", "\r\n" or a lone "\r".
            qsizetype j = i + 2;
            while (j < n && s.at(j) != QLatin1Char('\n') && s.at(j) != QLatin1Char('\r'))
                ++j;
            if (j < n && s.at(j) == QLatin1Char('\r') && j + 1 < n && s.at(j + 1) == QLatin1Char('\n'))
                ++j;
            out += QLatin1Char('\n');
            i = j; // the line end goes with the comment
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            // The search for "*/" starts after the opening "*", so "/*/" does not close itself.
            qsizetype j = i + 2;
            while (j + 1 < n && !(s.at(j) == QLatin1Char('*') && s.at(j + 1) == QLatin1Char('/')))
                ++j;
            out += QLatin1Char(' ');
            i = (j + 1 < n) ? j + 1 : n;
            continue;
        }
        out += c;
    }
    return out;
}

// The Unicode White_Space property, line ends included.
bool isWhite(QChar c) { return c.isSpace(); }

// Pass 2: trailing commas out, strings kept.
QString stripCommas(const QString& s)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    bool inString = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (inString) {
            out += c;
            if (c == QLatin1Char('\\') && i + 1 < n)
                out += s.at(++i);
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
            out += c;
            continue;
        }
        if (c == QLatin1Char(',')) {
            qsizetype j = i + 1;
            while (j < n && isWhite(s.at(j)))
                ++j;
            if (j < n && (s.at(j) == QLatin1Char('}') || s.at(j) == QLatin1Char(']')))
                continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString stripHuJSON(const QString& text) { return stripCommas(stripComments(text)); }

QStringList keys(const QString& member, const std::optional<QString>& text)
{
    if (!text)
        return {};
    const QString stripped = stripHuJSON(*text);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(stripped.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonValue v = doc.object().value(member);
    if (!v.isObject())
        return {};
    struct Placed {
        qsizetype at;
        QString key;
    };
    QList<Placed> placed;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const qsizetype at = stripped.indexOf(QLatin1Char('"') + it.key() + QLatin1Char('"'));
        placed.append({at < 0 ? std::numeric_limits<qsizetype>::max() : at, it.key()});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at < b.at; });
    QStringList out;
    out.reserve(placed.size());
    for (const Placed& p : placed)
        out << p.key;
    return out;
}

QStringList tagOwners(const std::optional<QString>& text, const std::optional<QString>& pendingTag)
{
    QStringList out = keys(QStringLiteral("tagOwners"), text);
    if (pendingTag)
        out.removeAll(*pendingTag);
    return out;
}

} // namespace PGMesh
