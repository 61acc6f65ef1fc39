/*
 * Builds the text of UPDATE, DELETE and INSERT statements, with values written in as literals
 * rather than bound as parameters. The engine name picks one of two quoting styles, and both names
 * and values pass through it. Values typed by the user go through typedLiteral, while key cells
 * read from a row go through cellLiteral inside where, which keeps their kind.
 */
#include "core/database/DBSql.h"

#include <QStringList>

namespace DBSql {

namespace {

// The match is exact and case-sensitive; every other engine name gets double quotes and E''
// literals.
bool isMySQL(const QString& dbType)
{
    return dbType == QLatin1String("mysql");
}

QString cellLiteral(const QString& dbType, const DBCell& cell)
{
    switch (cell.kind) {
    case DBCell::Kind::Bool:
        return cell.isTrue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case DBCell::Kind::Num:
        // The number's text is used unconverted, so a long key loses no digits to a double.
        return cell.text;
    case DBCell::Kind::Text:
    case DBCell::Kind::Json:
        return textLiteral(dbType, cell.text);
    case DBCell::Kind::Null:
        break;
    }
    return QStringLiteral("NULL");
}

} // namespace

QString identifier(const QString& dbType, const QString& name)
{
    const QString q = isMySQL(dbType) ? QStringLiteral("`") : QStringLiteral("\"");
    QString inner = name;
    // With double quotes, a"b becomes "a""b", so a quote inside the name cannot end it.
    inner.replace(q, q + q);
    return q + inner + q;
}

QString textLiteral(const QString& dbType, const QString& text)
{
    // Forms whose meaning no server setting changes: MySQL's backslash
    // escapes depend on NO_BACKSLASH_ESCAPES, so its texts go as hexadecimal
    // UTF-8 with a character set; PostgreSQL's plain literals depend on
    // standard_conforming_strings, its E'' literals never do.
    if (isMySQL(dbType))
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(text.toUtf8().toHex().toUpper()) + QLatin1Char('\'');
    QString inner = text;
    inner.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("E'") + inner + QLatin1Char('\'');
}

QString typedLiteral(const QString& dbType, const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : textLiteral(dbType, text);
}

QString where(const QString& dbType, const Key& key)
{
    QStringList parts;
    for (const auto& [column, cell] : key) {
        // In SQL "= NULL" matches no row, so a null key cell needs its own form.
        if (cell.isNull())
            parts.append(identifier(dbType, column) + QStringLiteral(" IS NULL"));
        else
            parts.append(identifier(dbType, column) + QStringLiteral(" = ") + cellLiteral(dbType, cell));
    }
    return parts.join(QStringLiteral(" AND "));
}

// The key must hold at least one column, since an empty one leaves the text ending at WHERE.
QString update(const QString& dbType, const QString& table, const QString& column, const QString& typed,
               const Key& key)
{
    return QStringLiteral("UPDATE ") + identifier(dbType, table) + QStringLiteral(" SET ") +
           identifier(dbType, column) + QStringLiteral(" = ") + typedLiteral(dbType, typed) +
           QStringLiteral(" WHERE ") + where(dbType, key);
}

QString remove(const QString& dbType, const QString& table, const Key& key)
{
    return QStringLiteral("DELETE FROM ") + identifier(dbType, table) + QStringLiteral(" WHERE ") + where(dbType, key);
}

QString insert(const QString& dbType, const QString& table, const QList<QPair<QString, QString>>& values)
{
    // Both lists grow in step, so the n-th literal belongs to the n-th column.
    QStringList names;
    QStringList literals;
    for (const auto& [column, text] : values) {
        names.append(identifier(dbType, column));
        literals.append(typedLiteral(dbType, text));
    }
    return QStringLiteral("INSERT INTO ") + identifier(dbType, table) + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + literals.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

} // namespace DBSql
