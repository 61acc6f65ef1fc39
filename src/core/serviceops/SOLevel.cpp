/*
 * Assigns a level to a log line and converts levels to and from their texts. The three classifiers
 * apply one order of tests: error marker, error word, warning word, success marker, success word,
 * then Info. classify is the plain form; classifyLowered avoids needless expression runs, and
 * classifyAscii replaces the expressions with a scan over bytes. A changed word or a changed order
 * has to be carried through all three, or the same line would get different levels depending on
 * the path taken.
 */
#include "core/serviceops/SOLevel.h"

#include <QRegularExpression>

#include <cstring>

namespace {

const QRegularExpression& errRe()
{
    // The pattern is lower-case and has no case-insensitive option, so it must be matched against
    // lower-cased text. The same holds for the two expressions below.
    static const QRegularExpression re(QStringLiteral("\\b(error|failed|fatal|exception|\u2717|panic)\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression& warnRe()
{
    static const QRegularExpression re(QStringLiteral("\\b(warn|warning|deprecat)\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}
const QRegularExpression& okRe()
{
    static const QRegularExpression re(QStringLiteral("\\b(success|succeeded|\u2713|passed)\\b"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Digits and the underscore belong to a word, as they do for \b in the expressions. So
// "error_code" is one word and does not count as "error".
bool isWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool contains(const char* s, qsizetype n, const char* needle)
{
    // The search is bounded by length because a line may sit inside a larger buffer, with no
    // terminator at its own end.
    return memmem(s, size_t(n), needle, std::strlen(needle)) != nullptr;
}

} // namespace

QString SOLevels::rawValue(SOLevel level)
{
    switch (level) {
    case SOLevel::All: return QStringLiteral("all");
    case SOLevel::Error: return QStringLiteral("error");
    case SOLevel::Warn: return QStringLiteral("warn");
    case SOLevel::Success: return QStringLiteral("success");
    case SOLevel::Info: return QStringLiteral("info");
    }
    return {};
}

std::optional<SOLevel> SOLevels::fromRaw(const QString& raw)
{
    // Compares with the output of rawValue, so the texts exist in one place. A new level must also
    // be added to the array all, or it is never found here.
    for (const SOLevel l : all)
        if (rawValue(l) == raw)
            return l;
    return std::nullopt;
}

QString SOLevels::label(SOLevel level)
{
    switch (level) {
    case SOLevel::All: return QStringLiteral("All Levels");
    case SOLevel::Error: return QStringLiteral("Errors");
    case SOLevel::Warn: return QStringLiteral("Warnings");
    case SOLevel::Success: return QStringLiteral("Success");
    case SOLevel::Info: return QStringLiteral("Info");
    }
    return {};
}

SOLevel SOLevels::classify(QStringView line)
{
    // Markers are looked up in the original line and in capitals only. "[ABORT]" needs this test,
    // as it holds none of the error words.
    if (line.contains(QLatin1String("[ERROR]")) || line.contains(QLatin1String("[ABORT]")))
        return SOLevel::Error;
    const QString lower = line.toString().toLower();
    if (errRe().match(lower).hasMatch())
        return SOLevel::Error;
    if (warnRe().match(lower).hasMatch())
        return SOLevel::Warn;
    // Comes after the error and warning tests on purpose: "[HEALTH] check failed" is an Error, not
    // a Success.
    if (line.contains(QLatin1String("[SUCCESS]")) || line.contains(QLatin1String("[HEALTH]")))
        return SOLevel::Success;
    if (okRe().match(lower).hasMatch())
        return SOLevel::Success;
    return SOLevel::Info;
}

SOLevel SOLevels::classifyLowered(QStringView line, const QString& lower, QByteArrayView lower8)
{
    const char* b = lower8.data();
    const qsizetype n = lower8.size();
    const auto any = [b, n](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (contains(b, n, w))
                return true;
        return false;
    };
    if (line.contains(QLatin1String("[ERROR]")) || line.contains(QLatin1String("[ABORT]")))
        return SOLevel::Error;
    // The byte search only decides whether the expression is worth running: "terror" passes it and
    // is then refused by the word boundary. Each alternative of the expression must contain one of
    // the listed pieces, or its matches would be lost; "warn" also covers "warning", but
    // "succeeded" does not contain "success". The escaped bytes are the UTF-8 form of the sign in
    // the expression.
    if (any({"error", "failed", "fatal", "exception", "panic", "\xe2\x9c\x97"}) && errRe().match(lower).hasMatch())
        return SOLevel::Error;
    if (any({"warn", "deprecat"}) && warnRe().match(lower).hasMatch())
        return SOLevel::Warn;
    if (line.contains(QLatin1String("[SUCCESS]")) || line.contains(QLatin1String("[HEALTH]")))
        return SOLevel::Success;
    if (any({"success", "succeeded", "passed", "\xe2\x9c\x93"}) && okRe().match(lower).hasMatch())
        return SOLevel::Success;
    return SOLevel::Info;
}

SOLevel SOLevels::classifyAscii(const char* line, const char* lower, qsizetype n)
{
    // Markers need a "[": look for them only when there is one.
    const bool bracket = std::memchr(line, '[', size_t(n)) != nullptr;
    if (bracket && (contains(line, n, "[ERROR]") || contains(line, n, "[ABORT]")))
        return SOLevel::Error;
    // Each pattern is a whole word made of word characters, so it matches
    // exactly when some maximal run of word characters equals it.
    bool err = false, warn = false, ok = false;
    const auto is = [](const char* t, qsizetype len, const char* w) {
        // Comparing the length first keeps memcmp inside the run and stops "warn" from matching
        // the start of a longer word.
        return qsizetype(std::strlen(w)) == len && std::memcmp(t, w, size_t(len)) == 0;
    };
    for (qsizetype i = 0; i < n;) {
        if (!isWord(lower[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && isWord(lower[j]))
            ++j;
        const char* t = lower + i;
        const qsizetype len = j - i;
        // A run holds at least one byte, so its first byte can select the candidates. A new word
        // must go under the case of its own first letter.
        switch (t[0]) {
        case 'e': err = err || is(t, len, "error") || is(t, len, "exception"); break;
        case 'f': err = err || is(t, len, "failed") || is(t, len, "fatal"); break;
        case 'p': err = err || is(t, len, "panic"); ok = ok || is(t, len, "passed"); break;
        case 'w': warn = warn || is(t, len, "warn") || is(t, len, "warning"); break;
        case 'd': warn = warn || is(t, len, "deprecat"); break;
        case 's': ok = ok || is(t, len, "success") || is(t, len, "succeeded"); break;
        default: break;
        }
        i = j;
    }
    // Levels are ranked only after the whole line is scanned, so "3 passed, 1 failed" is an Error
    // although "passed" comes first.
    if (err)
        return SOLevel::Error;
    if (warn)
        return SOLevel::Warn;
    if (bracket && (contains(line, n, "[SUCCESS]") || contains(line, n, "[HEALTH]")))
        return SOLevel::Success;
    return ok ? SOLevel::Success : SOLevel::Info;
}
