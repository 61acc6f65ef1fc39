#pragma once

#include "core/database/DBCell.h"

#include <QList>
#include <QPair>
#include <QString>

// The statements the explorer composes for its writes, quoted for the engine
// in use. Identifiers: backticks for "mysql", double quotes otherwise, the
// quote character doubled inside. Text literals mean the same under every
// server setting: for "mysql" a hexadecimal UTF-8 literal with the utf8mb4
// introducer (_utf8mb4 X'4164'), otherwise an E'' literal with "\" and "'"
// doubled, so no value can move the literal's end.
namespace DBSql {

// The key values of the row a write addresses, taken when the user acted:
// every primary-key column with the row's cell, in column order.
using Key = QList<QPair<QString, DBCell>>;

QString identifier(const QString& dbType, const QString& name);
// A value the user typed: the empty text is NULL (that is how a cell is
// cleared); anything else is a quoted text, as typed.
QString typedLiteral(const QString& dbType, const QString& text);
// A quoted text literal (never NULL).
QString textLiteral(const QString& dbType, const QString& text);
// The condition that matches the row of `key`: one comparison per column,
// joined with " AND ". A null cell is matched with IS NULL, an empty text with
// '', a boolean with TRUE/FALSE, a number with its exact text unquoted. Empty
// when the key is empty.
QString where(const QString& dbType, const Key& key);

QString update(const QString& dbType, const QString& table, const QString& column, const QString& typed,
               const Key& key);
QString remove(const QString& dbType, const QString& table, const Key& key);
// `values` in column order (column name, typed text); none of them empty.
QString insert(const QString& dbType, const QString& table, const QList<QPair<QString, QString>>& values);

} // namespace DBSql
