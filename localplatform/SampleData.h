#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace lp {

// Sample data packaged with the local platform (localplatform.qrc, prefix
// ":/lp/data/"). loadJson gives the file's top-level object or array, or a
// null value (with a warning) when the file is missing or not JSON.
QJsonValue loadJson(const QString& resourcePath);
QJsonObject loadObject(const QString& resourcePath);
QJsonArray loadArray(const QString& resourcePath);

// Typed records read from and written to JSON: a text member that may be
// absent is read as none and written only when set.
std::optional<QString> optionalText(const QJsonObject& o, const char* key);
void insertText(QJsonObject& o, const char* key, const std::optional<QString>& text);

// Makes the packaged files visible; called by everything that reads them.
void ensureResources();

} // namespace lp
