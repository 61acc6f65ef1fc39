#pragma once

#include "core/PG.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace PG {

// Asks where to save (FileChooser, pre-filled with the safe form of `name`,
// offering `contentType`), then writes `bytes` there atomically. `handler(
// Result<bool>)`: true when written, false when the user cancelled, a local
// failure with the write error's text. Nothing runs once `owner` is gone.
// `access` decides who may read the file (PG::writeFile).
void save(const QByteArray& bytes, const QString& name, const QString& contentType, QObject* owner,
          std::function<void(const Result<bool>&)> handler, FileAccess access = FileAccess::Default);

} // namespace PG
