#pragma once

#include <QString>

#include <functional>

// Copies text to the desktop's clipboard. Tests install a recorder, so no
// test touches the real clipboard.
class Clipboard {
public:
    static void setText(const QString& text);
    static void install(std::function<void(const QString&)> writer); // empty restores the desktop's
};
