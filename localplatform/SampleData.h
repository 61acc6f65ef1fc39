#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace lp {

// Sample data packaged with the local platform (localplatform.qrc, prefix
// ":/lp/data/"). loadJson gives the file's top-level object or array, or a
// null value (with a warning) when the file is missing or not JSON.
QJsonValue loadJson(const QString& resourcePath);
QJsonObject loadObject(const QString& resourcePath);
QJsonArray loadArray(const QString& resourcePath);

// Typed records read from and written to JSON: a member that may be absent
// (or is of another type) is read as none and written only when set.
std::optional<QString> optionalText(const QJsonObject& o, const char* key);
// An integral number within the range a double holds exactly.
std::optional<qint64> optionalWhole(const QJsonObject& o, const char* key);
std::optional<double> optionalNumber(const QJsonObject& o, const char* key);
std::optional<bool> optionalFlag(const QJsonObject& o, const char* key);
// The strings of an array (other elements are skipped); none when absent.
std::optional<QStringList> optionalTexts(const QJsonObject& o, const char* key);
void insertText(QJsonObject& o, const char* key, const std::optional<QString>& text);
template <class T>
void insertOptional(QJsonObject& o, const char* key, const std::optional<T>& v)
{
    if constexpr (std::is_same_v<T, QStringList>) {
        if (v)
            o.insert(QLatin1String(key), QJsonArray::fromStringList(*v));
    } else if (v) {
        o.insert(QLatin1String(key), QJsonValue(*v));
    }
}

// The index of the record of `list` whose id is `id`, or -1.
template <class R>
qsizetype indexOfId(const QList<R>& list, const QString& id)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).id == id)
            return i;
    return -1;
}

// The JSON form of each record of `list`, in order.
template <class R>
QJsonArray jsonList(const QList<R>& list)
{
    QJsonArray out;
    for (const R& r : list)
        out.append(r.toJson());
    return out;
}

// Makes the packaged files visible; called by everything that reads them.
void ensureResources();

} // namespace lp
