/*
 * Turns variables into editable KEY=VALUE lines, reads such lines back, and works out which posts
 * and deletes an edit calls for. The plan parses the original and the edited text with the same
 * parser, so a quirk of the format affects both sides alike and does not look like a change. The
 * stored variables then decide what the text alone cannot tell: which keys are secret, and which
 * values span lines. A refusal leaves both request lists empty.
 */
#include "core/serviceconfig/VariablesText.h"

#include <QHash>
#include <QSet>

namespace VariablesText {

namespace {

bool isQuoted(const QString& v)
{
    // A lone quote character is both first and last, so without this check it would count as a
    // pair.
    if (v.size() < 2)
        return false;
    const QChar a = v.front();
    const QChar b = v.back();
    return (a == QLatin1Char('"') && b == QLatin1Char('"')) || (a == QLatin1Char('\'') && b == QLatin1Char('\''));
}

bool validName(const QString& key)
{
    return !key.isEmpty() && key != QLatin1String(".") && key != QLatin1String("..");
}

} // namespace

QString deleteRefusal(const QString& key)
{
    return QStringLiteral("\"%1\" cannot be deleted from here.").arg(key);
}

bool isMultiLine(const QString& value)
{
    return value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
}

QString toText(const QList<SFEnvVar>& vars)
{
    QStringList lines;
    lines.reserve(vars.size());
    for (const SFEnvVar& v : vars) {
        QString value = v.isSecret.value_or(false) ? QString() : v.value.value_or(QString());
        // Reading strips one pair of matching quotes: write one more.
        if (isQuoted(value))
            value = value.front() + value + value.back();
        lines.append(v.key + QLatin1Char('=') + value);
    }
    return lines.join(QLatin1Char('\n'));
}

QList<Pair> parse(const QString& text)
{
    QList<Pair> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Covers a missing "=" (-1) and one in the first column (0). Only the first "=" splits, so
        // A=b=c gives the key A and the value b=c.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Catches a key made of blanks only, such as " =x", which the position test lets through.
        if (key.isEmpty())
            continue;
        QString value = line.mid(eq + 1);
        if (isQuoted(value))
            value = value.mid(1, value.size() - 2);
        out.append({key, value});
    }
    return out;
}

QString keyFilter(const QString& text)
{
    // Upper-casing comes before the filter because the filter passes only capitals: "my-key 1"
    // becomes "MYKEY1".
    const QString upper = text.toUpper(); // full case mapping: "ß" gives "SS"
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_')
            out.append(c);
    }
    return out;
}

Plan plan(const QList<SFEnvVar>& vars, const QString& original, const QString& edited)
{
    Plan p;
    // The original text's value of each key (a repeated key: its last line,
    // which is what the server kept after posting both).
    QHash<QString, QString> before;
    for (const Pair& pair : parse(original))
        before.insert(pair.key, pair.value);

    QSet<QString> secrets;
    QHash<QString, QString> stored;
    for (const SFEnvVar& v : vars) {
        if (v.isSecret.value_or(false))
            secrets.insert(v.key);
        else
            stored.insert(v.key, v.value.value_or(QString()));
    }

    // The edited text, one entry per key in order of first appearance, with
    // the key's last value.
    QStringList order;
    QHash<QString, QString> after;
    for (const Pair& pair : parse(edited)) {
        if (!validName(pair.key)) {
            p.refusal = QStringLiteral("\"%1\" cannot be the name of a variable. Nothing was saved.").arg(pair.key);
            return p;
        }
        // The place is taken from the first appearance and the value from the last: A=1, B=2, A=3
        // posts A with 3, then B with 2.
        if (!after.contains(pair.key))
            order.append(pair.key);
        after.insert(pair.key, pair.value);
    }

    for (const QString& key : order) {
        const QString value = after.value(key);
        const bool secret = secrets.contains(key);
        if (secret && value.isEmpty())
            continue; // a blank secret keeps its stored value
        // The contains test matters for a new key with a blank value: value() returns an empty
        // string for a key that is absent, so a new "A=" would otherwise pass as unchanged.
        if (before.contains(key) && before.value(key) == value)
            continue; // unchanged
        // A stored value of two lines shows only its first line next to the key, so posting the
        // edited line would replace the whole value with that part. Untouched lines were skipped
        // above and do not get here.
        if (stored.contains(key) && isMultiLine(stored.value(key))) {
            p.refusal = QStringLiteral("The value of %1 spans several lines, which this text cannot hold. "
                                       "Nothing was saved; restore its line or change it in the list.")
                            .arg(key);
            // Drops the posts gathered for earlier keys, so a refused plan holds no half of a
            // save.
            p.posts.clear();
            return p;
        }
        p.posts.append({key, value, secret});
    }

    QSet<QString> deleted;
    // Renaming a key ends up as a post of the new name and a delete of the old one. The deleted
    // set keeps a key stored twice from being deleted twice.
    for (const SFEnvVar& v : vars) {
        // Only a line the user removed deletes: a variable the text never
        // showed stays as it is.
        if (!before.contains(v.key) || after.contains(v.key) || deleted.contains(v.key))
            continue;
        if (!validName(v.key)) {
            p.refusal = deleteRefusal(v.key);
            p.posts.clear();
            p.deletes.clear();
            return p;
        }
        deleted.insert(v.key);
        p.deletes.append(v.key);
    }
    return p;
}

} // namespace VariablesText
