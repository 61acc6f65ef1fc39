#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// The open panel of the file browser's Upload button: several files, no
// folders, confirming button "Upload". It opens without a nested event loop
// and answers through `done` (an empty list when cancelled) while `context`
// lives. Tests install a replacement.
namespace SFPanels {

using OpenFn = std::function<void(QWidget* parent, QObject* context, std::function<void(const QStringList&)> done)>;

void open(QWidget* parent, QObject* context, std::function<void(const QStringList&)> done);
void installOpen(OpenFn fn); // empty restores the desktop's dialog

} // namespace SFPanels
