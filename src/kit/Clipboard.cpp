/*
 * Routes copied and pasted text either to a function installed in its place or to the desktop
 * clipboard. Each direction has its own slot, looked up on every call, so replacing the writer
 * leaves reading untouched and an install takes effect at once.
 */
#include "kit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
std::function<void(const QString&)>& installedWriter()
{
    static std::function<void(const QString&)> w;
    return w;
}
std::function<std::optional<QString>()>& reader()
{
    static std::function<std::optional<QString>()> r;
    return r;
}
} // namespace

void Clipboard::setText(const QString& text)
{
    if (installedWriter()) {
        installedWriter()(text);
        return;
    }
    // The clipboard alone (QClipboard::Clipboard), never the X11 selection.
    if (QClipboard* cb = QGuiApplication::clipboard()) {
        cb->clear(QClipboard::Clipboard);
        cb->setText(text, QClipboard::Clipboard);
    }
}

void Clipboard::install(std::function<void(const QString&)> writer) { installedWriter() = std::move(writer); }

std::optional<QString> Clipboard::text()
{
    if (reader())
        return reader()();
    const QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* data = cb ? cb->mimeData() : nullptr;
    // A clipboard holding an empty text still gives a value, an empty string; none means it offers
    // no text at all.
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void Clipboard::installReader(std::function<std::optional<QString>()> r) { reader() = std::move(r); }
