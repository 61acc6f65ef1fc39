#include "core/database/DBReplies.h"

#include <algorithm>

namespace {

std::optional<QList<DBRow>> rowsOf(const DBJson::Value& top)
{
    const DBJson::Value* rows = top.member(QStringLiteral("rows"));
    if (!rows || !rows->isArray())
        return std::nullopt;
    QList<DBRow> out;
    out.reserve(rows->items.size());
    for (const DBJson::Value& r : rows->items) {
        if (!r.isObject())
            return std::nullopt;
        DBRow row;
        row.reserve(r.members.size());
        for (const auto& [name, value] : r.members)
            row.insert(name, DBCell::from(value));
        out.append(std::move(row));
    }
    return out;
}

std::optional<qint64> wholePart(const QString& sent)
{
    QString t = DBJson::numberText(sent);
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0)
        t.truncate(point);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

DBPage DBPage::read(const QByteArray& body)
{
    DBPage page;
    const std::optional<DBJson::Value> top = DBJson::parse(body);
    if (!top || !top->isObject())
        return page;
    page.rows = rowsOf(*top);
    if (const DBJson::Value* f = top->member(QStringLiteral("fields")); f && f->isArray()) {
        QStringList names;
        bool allText = true;
        for (const DBJson::Value& v : f->items) {
            if (!v.isString()) {
                allText = false;
                break;
            }
            names.append(v.text);
        }
        if (allText)
            page.fields = names;
    }
    if (const DBJson::Value* t = top->member(QStringLiteral("totalRows")); t && t->isNumber())
        page.totalRows = wholePart(t->text);
    return page;
}

DBQueryResult DBQueryResult::read(const QByteArray& body)
{
    DBQueryResult result;
    const std::optional<DBJson::Value> top = DBJson::parse(body);
    if (!top || !top->isObject())
        return result;
    result.rows = rowsOf(*top).value_or(QList<DBRow>{});
    if (const DBJson::Value* f = top->member(QStringLiteral("fields")); f && f->isArray()) {
        const bool allObjects = std::all_of(f->items.begin(), f->items.end(),
                                            [](const DBJson::Value& v) { return v.isObject(); });
        for (const DBJson::Value& v : allObjects ? f->items : QList<DBJson::Value>{}) {
            const DBJson::Value* name = v.member(QStringLiteral("name"));
            if (name && name->isString())
                result.fields.append(name->text);
        }
    }
    return result;
}
