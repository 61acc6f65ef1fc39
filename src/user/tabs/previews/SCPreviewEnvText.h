#pragma once

#include "core/records/previews/SCPreviewEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The raw KEY=value form of a preview's environment, and the bodies the
// environment sheet sends. Pure functions.
namespace SCPreviewEnvText {

// One line per variable in list order, "KEY=value"; a secret's line ends at
// "=" so secret values never appear in the text. Lines joined by "\n".
QString build(const QList<SCPreviewEnv>& vars);

// The entries of a raw save, in line order: blank lines and lines whose key
// (before the first "=", spaces and tabs trimmed) is empty are dropped; the
// value is everything after the first "=" as typed. An empty value keeps the
// loaded variable of that key (its value and secret flag); a value typed
// for a former secret sends it as a plain variable. Duplicates are kept.
QJsonArray entries(const QString& raw, const QList<SCPreviewEnv>& vars);

// {"envVariables": entries(raw, vars)}
QJsonObject saveBody(const QString& raw, const QList<SCPreviewEnv>& vars);

// {"key": key, "value": value, "isSecret": secret}, as held (no trimming).
QJsonObject addBody(const QString& key, const QString& value, bool secret);

} // namespace SCPreviewEnvText
