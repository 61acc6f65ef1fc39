/*
 * Fixes the look and the tooltip; PGCopyButton does the rest.
 */
#include "user/tabs/database/DBCopyButton.h"

DBCopyButton::DBCopyButton(const QString& value, const std::optional<QString>& title, QWidget* parent)
    : PGCopyButton(Look::Database, value, title, QStringLiteral("Copy"), parent)
{
}
