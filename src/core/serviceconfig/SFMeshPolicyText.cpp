/*
 * Reduces commented JSON to plain JSON and reads tag names from it. strip() makes two passes over
 * code points, first replacing comments with whitespace, then dropping trailing commas. That order
 * matters because a comment may stand between a comma and its closing bracket. Both passes copy
 * strings whole through copyString, so "//" or ",]" inside quotes survives.
 */
#include "core/serviceconfig/SFMeshPolicyText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace SFMeshPolicyText {

namespace {

// Copies one string (opening quote at s[i]) to out; returns the index after it.
qsizetype copyString(const QList<uint>& s, qsizetype i, QList<uint>& out)
{
    out.append(s[i++]);
    while (i < s.size()) {
        const char32_t c = s[i];
        out.append(c);
        ++i;
        // The character after a backslash is copied unexamined, so an escaped quote does not end
        // the string. An unterminated string runs to the end of the input.
        if (c == U'\\') {
            if (i < s.size())
                out.append(s[i++]);
        } else if (c == U'"') {
            break;
        }
    }
    return i;
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f'; }

} // namespace

QString strip(const QString& text)
{
    const QList<uint> s = text.toUcs4();
    QList<uint> one;
    one.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        const char32_t c = s[i];
        if (c == U'"') {
            i = copyString(s, i, one);
        } else if (c == U'/' && i + 1 < s.size() && s[i + 1] == U'*') {
            qsizetype j = i + 2;
            while (j + 1 < s.size() && !(s[j] == U'*' && s[j + 1] == U'/'))
                ++j;
            one.append(U' ');
            i = j + 1 < s.size() ? j + 2 : s.size();
        } else if (c == U'/' && i + 1 < s.size() && s[i + 1] == U'/') {
            qsizetype j = i + 2;
            while (j < s.size() && s[j] != U'\n')
                ++j;
            one.append(U'\n');
            i = j < s.size() ? j + 1 : s.size();
        } else {
            one.append(c);
            ++i;
        }
    }
    QList<uint> two;
    two.reserve(one.size());
    for (qsizetype i = 0; i < one.size();) {
        const char32_t c = one[i];
        if (c == U'"') {
            i = copyString(one, i, two);
            continue;
        }
        if (c == U',') {
            qsizetype j = i + 1;
            while (j < one.size() && isBlank(one[j]))
                ++j;
            // In "[1, 2, ]" the second comma is dropped and the space stays, giving "[1, 2 ]".
            // Only the last comma before a bracket goes: "[1,,]" becomes "[1,]".
            if (!(j < one.size() && (one[j] == U']' || one[j] == U'}')))
                two.append(c);
            ++i;
            continue;
        }
        two.append(c);
        ++i;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(two.constData()), two.size());
}

QStringList tagOwners(const std::optional<QString>& text, const std::optional<QString>& pendingTag)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(strip(*text).toUtf8(), &err);
    // A root that is not an object counts as having no tags, just like a parse error.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonValue owners = doc.object().value(QStringLiteral("tagOwners"));
    if (!owners.isObject())
        return {};
    QStringList names = owners.toObject().keys();
    if (pendingTag)
        names.removeAll(*pendingTag);
    // Code-point order (QString compares UTF-16 units, which differs above U+FFFF).
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    return names;
}

} // namespace SFMeshPolicyText
