/*
 * Converts a variable list to editable KEY=value text and converts that text, or one new variable,
 * to the JSON bodies to send. build leaves secret values out, so entries needs the loaded list to
 * put them back by key. Parsing and adding both end in entry, which keeps the object shape the
 * same.
 */
#include "user/tabs/previews/SCPreviewEnvText.h"

#include "core/Text.h"
#include "core/servicecore/SCDomainsModel.h"

#include <QStringList>

namespace SCPreviewEnvText {

QString build(const QList<SCPreviewEnv>& vars)
{
    QStringList lines;
    lines.reserve(vars.size());
    for (const SCPreviewEnv& v : vars)
        lines << v.key + QLatin1Char('=') + (v.secret() ? QString() : v.value.value_or(QString()));
    return lines.join(QLatin1Char('\n'));
}

namespace {

bool isBlank(const QString& line)
{
    for (const QChar c : line)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

QJsonObject entry(const QString& key, const QString& value, bool secret)
{
    return QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}, {QStringLiteral("isSecret"), secret}};
}

} // namespace

QJsonArray entries(const QString& raw, const QList<SCPreviewEnv>& vars)
{
    QJsonArray out;
    const QStringList lines = raw.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (isBlank(line))
            continue;
        // Only the first "=" splits, so "A=b=c" gives key "A" and value "b=c". A line without one,
        // such as "A", counts as "A=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = Text::trimHorizontal(eq < 0 ? line : line.left(eq));
        if (key.isEmpty())
            continue;
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!value.isEmpty()) {
            out.append(entry(key, value, false));
            continue;
        }
        // With "T" loaded as secret "abc", "T=" sends "abc" still secret. The first match wins,
        // and an unknown key goes out empty and plain.
        const auto known = std::find_if(vars.begin(), vars.end(), [&key](const SCPreviewEnv& v) { return v.key == key; });
        if (known != vars.end())
            out.append(entry(key, known->value.value_or(QString()), known->secret()));
        else
            out.append(entry(key, QString(), false));
    }
    return out;
}

QJsonObject saveBody(const QString& raw, const QList<SCPreviewEnv>& vars)
{
    return QJsonObject{{QStringLiteral("envVariables"), entries(raw, vars)}};
}

QJsonObject addBody(const QString& key, const QString& value, bool secret) { return entry(key, value, secret); }

} // namespace SCPreviewEnvText
