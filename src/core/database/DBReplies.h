#pragma once

#include "core/records/database/DBCell.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// The explorer's two free-form replies, read with every number kept as sent.

// A page of rows (GET ".../tables/<t>/data"). Every key is optional; a body
// that is not JSON, or not an object, is an empty page.
struct DBPage {
    std::optional<QList<DBRow>> rows;   // "rows" when it is an array of objects
    std::optional<QStringList> fields;  // "fields" when it is an array of texts
    std::optional<qint64> totalRows;    // "totalRows" when it is a number (its whole part)

    static DBPage read(const QByteArray& body);
};

// The result of a query (POST ".../query"): "rows" as above, and the "name"
// of every element of "fields" that is an object with a text name.
struct DBQueryResult {
    QList<DBRow> rows;
    QStringList fields;

    static DBQueryResult read(const QByteArray& body);
};
