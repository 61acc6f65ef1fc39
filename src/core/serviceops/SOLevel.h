#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The level of one log line, and `All` for "no filter".
enum class SOLevel : quint8 { All, Error, Warn, Success, Info };

namespace SOLevels {
inline constexpr SOLevel all[] = {SOLevel::All, SOLevel::Error, SOLevel::Warn, SOLevel::Success, SOLevel::Info};

QString rawValue(SOLevel level);                         // "all", "error", ...
std::optional<SOLevel> fromRaw(const QString& raw);     // exactly those texts
QString label(SOLevel level);                            // "All Levels", "Errors", ...

// The level of a line (never All): Error for "[ERROR]" / "[ABORT]" or error
// wording as a whole word ("error", "failed", "fatal", "exception", "✗",
// "panic"); else Warn for "warn", "warning" or "deprecat"; else Success for
// "[SUCCESS]" / "[HEALTH]" or "success", "succeeded", "✓", "passed"; else Info.
// Words match in any letter case; accented letters count as word characters.
SOLevel classify(QStringView line);

// The same, given the line already lower-cased (as text and as UTF-8): the
// expressions run only when one of their words occurs at all.
SOLevel classifyLowered(QStringView line, const QString& lower, QByteArrayView lower8);

// The same for a line of ASCII bytes (`lower` is the same bytes lower-cased),
// without regular expressions: the store's fast path.
SOLevel classifyAscii(const char* line, const char* lower, qsizetype n);
} // namespace SOLevels
