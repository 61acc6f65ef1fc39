#include "kit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
std::function<void(const QString&)>& installed()
{
    static std::function<void(const QString&)> w;
    return w;
}
} // namespace

void Clipboard::setText(const QString& text)
{
    if (installed()) {
        installed()(text);
        return;
    }
    // The clipboard alone (QClipboard::Clipboard), never the X11 selection.
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        cb->clear(QClipboard::Clipboard);
        cb->setText(text, QClipboard::Clipboard);
    }
}

void Clipboard::install(std::function<void(const QString&)> writer) { installed() = std::move(writer); }
