#pragma once

#include <QString>

#include <functional>
#include <optional>

// Copies text to the desktop's clipboard. Tests install a recorder, so no
// test touches the real clipboard.
class Clipboard {
public:
    static void setText(const QString& text);
    static void install(std::function<void(const QString&)> writer); // empty restores the desktop's
    // The clipboard's plain text, none when it holds no text.
    static std::optional<QString> text();
    static void installReader(std::function<std::optional<QString>()> reader); // empty restores the desktop's
};
