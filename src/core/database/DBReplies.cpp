/*
 * Turns a reply body into a page or a query result in a single parse. A RowReader lends the parser
 * two callbacks that turn each element of "rows" into a DBRow as it arrives, while the other
 * members stay in the returned tree and are read afterwards. The order is fixed: take the sink,
 * parse, and only then ask for the rows, because a refused body may already have handed some out.
 */
#include "core/database/DBReplies.h"

#include "core/API.h"

#include <algorithm>

namespace {

// The rows of a reply, taken from the parse as they are read: "rows" counts
// when it is an array of objects.
class RowReader {
public:
    DBJson::Sink sink()
    {
        // Both callbacks hold `this`, so the reader has to stay alive and in place until the parse
        // returns.
        return {QStringLiteral("rows"), [this] { begin(); }, [this](DBJson::Value&& v) { take(std::move(v)); }};
    }

    // The rows, when the "rows" member of `top` (what the parse gave) is an
    // array and every element of the array it last announced was an object.
    std::optional<QList<DBRow>> rows(const DBJson::Value& top)
    {
        // The tree still tells which kind of value came last: after "rows":[{}] a repeated
        // "rows":5 leaves a number here, and the rows collected earlier are not used.
        const DBJson::Value* rows = top.member(QStringLiteral("rows"));
        if (!rows || !rows->isArray() || !m_ok)
            return std::nullopt;
        // Moves the list out, so this is to be called once per parse.
        return std::move(m_rows);
    }

private:
    void begin()
    {
        // A repeated "rows" starts over, also clearing the mark left by a bad element in the
        // earlier array.
        m_rows = {};
        m_ok = true;
    }
    void take(DBJson::Value&& v)
    {
        if (!m_ok)
            return;
        if (!v.isObject()) {
            m_ok = false;
            m_rows = {};
            return;
        }
        m_rows.append(DBRow::fromObject(std::move(v)));
    }

    QList<DBRow> m_rows;
    bool m_ok = false;
};

// Cuts the fraction off the text, without passing through a double: "12.9" gives 12, "1e3" gives
// 1000. A value such as 9223372036854775808, one past the range, gives nothing.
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
    RowReader rows;
    const std::optional<DBJson::Value> top = DBJson::parse(body, rows.sink());
    if (!top || !top->isObject())
        return page;
    page.rows = rows.rows(*top);
    if (const DBJson::Value* f = top->member(QStringLiteral("fields")); f && f->isArray()) {
        QStringList names;
        // One element that is not a text leaves `fields` absent instead of shortened; an empty
        // array still gives a present, empty list.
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
    RowReader rows;
    const std::optional<DBJson::Value> top = DBJson::parse(body, rows.sink());
    if (!top || !top->isObject())
        return result;
    result.rows = rows.rows(*top).value_or(QList<DBRow>{});
    if (const DBJson::Value* f = top->member(QStringLiteral("fields")); f && f->isArray()) {
        // A single element that is not an object discards all names, so [{"name":"a"},5] gives
        // none, whereas an object without a text name is merely skipped: [{"name":"a"},{}] gives
        // a.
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

void DBQueryResult::readAside(const QByteArray& body, QObject* context, std::function<void(DBQueryResult)> handler)
{
    // For a small body the handler runs before this call returns, so the caller must be ready for
    // it by then.
    if (body.size() < API::AsideBytes) {
        handler(read(body));
        return;
    }
    API::aside(context, [body] { return read(body); }, std::move(handler));
}

void DBPage::readAside(const QByteArray& body, QObject* context, std::function<void(DBPage)> handler)
{
    if (body.size() < API::AsideBytes) {
        handler(read(body));
        return;
    }
    API::aside(context, [body] { return read(body); }, std::move(handler));
}
