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
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

void Clipboard::install(std::function<void(const QString&)> writer) { installed() = std::move(writer); }
