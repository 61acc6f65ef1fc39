#pragma once

#include "core/database/DBCell.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

// The explorer's two free-form replies, read with every number kept as sent.
// Rows are built while the body is parsed, each as soon as its object is
// read, so a reply of many rows is never held as a JSON tree and as rows at
// once; the rows of one reply share the text of their field names.

// A page of rows (GET ".../tables/<t>/data"). Every key is optional; a body
// that is not JSON, or not an object, is an empty page.
struct DBPage {
    std::optional<QList<DBRow>> rows;   // "rows" when it is an array of objects
    std::optional<QStringList> fields;  // "fields" when it is an array of texts
    std::optional<qint64> totalRows;    // "totalRows" when it is a number (its whole part)

    static DBPage read(const QByteArray& body);
    // read(), off the main thread for a body of API::AsideBytes or more (a
    // cell of megabytes), as DBQueryResult::readAside does.
    static void readAside(const QByteArray& body, QObject* context, std::function<void(DBPage)> handler);
};

// The result of a query (POST ".../query"): "rows" as above, and the "name"
// of every element of "fields" that is an object with a text name.
struct DBQueryResult {
    QList<DBRow> rows;
    QStringList fields;

    static DBQueryResult read(const QByteArray& body);
    // read() for a reply that can hold any number of rows: a body of
    // API::AsideBytes or more is read off the main thread (API::aside) and
    // `handler` runs afterwards on the main thread, only while `context`
    // lives; a smaller body is read and handled at once.
    static void readAside(const QByteArray& body, QObject* context, std::function<void(DBQueryResult)> handler);
};
