/*
 * Answers explorer queries against tables held in memory, loaded from a JSON resource and keyed by
 * workspace and slug. run() logs a query and sends it either to a JSON find for MongoDB or to a
 * small SQL reader. There the lexer cuts the whole text into tokens, the parser walks them, and
 * the runner reads a select, update, delete or insert to its end before it goes through the rows.
 * SQL errors travel as a thrown Refusal, which run() turns into a 400 answer. Edits change the
 * loaded tables, so they last until the next load().
 */
#include "state/ExplorerState.h"

#include "SampleData.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace lp {

namespace {

// ---- sample data ------------------------------------------------------------

QList<QJsonObject> generatedOrders()
{
    // Nothing here is random: each load gives the same 120 orders, with ids 1001 to 1120.
    static const char* statuses[] = {"paid", "shipped", "pending", "refunded", "paid", "delivered"};
    static const char* products[] = {"CHAI-24", "CHANG-12", "SYRUP-500", "CAJUN-48", "GUMBO-36"};
    QList<QJsonObject> rows;
    const QDateTime start(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 120; ++i) {
        // Spreads the totals between 12.90 and 492.89. For i = 10, 79190 % 48000 is 31190, which
        // makes 32480 cents or 324.80.
        const int cents = 1290 + (i * 7919) % 48000;
        QJsonArray items;
        // An order has one to three items. The products are consecutive entries of a list of five,
        // so a SKU does not repeat within an order; i = 2 takes SYRUP-500, CAJUN-48 and GUMBO-36.
        for (int k = 0; k <= i % 3; ++k)
            items.append(QJsonObject{{"sku", QString::fromLatin1(products[(i + k) % 5])}, {"qty", 1 + (i * 3 + k) % 4}});
        // Orders lie nine hours apart, shifted by at most 3678 seconds, so created_at still rises
        // with the id.
        rows.append(QJsonObject{{"id", 1001 + i},
                                {"user_id", 1 + (i * 5) % 8},
                                {"total", cents / 100.0},
                                {"status", QString::fromLatin1(statuses[i % 6])},
                                {"items", items},
                                {"created_at", start.addSecs(qint64(i) * 9 * 3600 + (i % 7) * 613)
                                                   .toString(Qt::ISODate)}});
    }
    return rows;
}

// An engine with any other name is handled as PostgreSQL by the SQL reader.
bool isMySQL(const ExplorerState::Database& db) { return db.engine == QLatin1String("mysql"); }

// ---- the little SQL reader ------------------------------------------------------

struct Token {
    // Word is a bare name or keyword, Ident a quoted name. Keeping them apart lets a quoted
    // "select" serve as a name without being taken for the keyword. The text of an Ident or String
    // has its quotes and escapes already resolved.
    enum Kind { Word, Ident, String, Number, Punct, End } kind = End;
    QString text;
};

// Thrown by the lexer, the parser and the runner alike; the message reaches the user as it is, so
// it is worded like the database's own error.
struct Refusal {
    QString message;
};

// The position only moves forward, so one Lexer serves for one pass over one query.
class Lexer {
public:
    Lexer(const QString& q, bool mysql) : m_q(q), m_mysql(mysql) {}

    // The list ends with an End token even for an empty query. The parser relies on that and looks
    // ahead without testing the size.
    QList<Token> all()
    {
        QList<Token> out;
        while (true) {
            Token t = next();
            out.append(t);
            if (t.kind == Token::End)
                return out;
        }
    }

private:
    // Gives a null character past the end, so looking ahead needs no bounds test.
    QChar at(qsizetype i) const { return i < m_q.size() ? m_q.at(i) : QChar(); }

    Token next()
    {
        while (m_i < m_q.size() && m_q.at(m_i).isSpace())
            ++m_i;
        if (m_i >= m_q.size())
            return {Token::End, {}};
        const QChar c = m_q.at(m_i);
        // The other dialect's identifier quote has no special meaning and comes out as
        // punctuation, which the parser then refuses where a name is expected.
        const QChar quote = m_mysql ? QLatin1Char('`') : QLatin1Char('"');
        if (c == quote)
            return {Token::Ident, quoted(quote, false)};
        // Plain literals honour backslashes in MySQL only; in PostgreSQL a backslash is an
        // ordinary character here.
        if (c == QLatin1Char('\''))
            return {Token::String, quoted(c, m_mysql)};
        // PostgreSQL's escape strings: E'...', backslashes always escapes.
        if (!m_mysql && (c == QLatin1Char('E') || c == QLatin1Char('e')) && at(m_i + 1) == QLatin1Char('\'')) {
            // Steps onto the opening quote, which quoted() skips. This case has to stand before
            // the one for words, or the E would be read as a name.
            ++m_i;
            return {Token::String, quoted(QLatin1Char('\''), true)};
        }
        // MySQL's hexadecimal texts, with or without the utf8mb4 introducer.
        if (m_mysql) {
            // Works on a copy of the position. If no X' follows the introducer, m_i has not moved
            // and the text is read as an ordinary word further down.
            qsizetype i = m_i;
            if (m_q.mid(i, 8).compare(QLatin1String("_utf8mb4"), Qt::CaseInsensitive) == 0) {
                i += 8;
                while (i < m_q.size() && m_q.at(i).isSpace())
                    ++i;
            }
            if ((at(i) == QLatin1Char('X') || at(i) == QLatin1Char('x')) && at(i + 1) == QLatin1Char('\'')) {
                m_i = i + 1;
                // fromHex() skips characters that are not hex digits, so the bytes are turned back
                // and compared. X'4869' gives "Hi"; an odd number of digits or a stray letter no
                // longer matches and is refused.
                const QByteArray hex = quoted(QLatin1Char('\''), false).toLatin1();
                const QByteArray bytes = QByteArray::fromHex(hex);
                if (bytes.toHex().compare(hex, Qt::CaseInsensitive) != 0)
                    throw Refusal{QStringLiteral("You have an error in your SQL syntax near 'X'%1''")
                                      .arg(QString::fromLatin1(hex))};
                return {Token::String, QString::fromUtf8(bytes)};
            }
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype s = m_i;
            while (m_i < m_q.size() && (m_q.at(m_i).isLetterOrNumber() || m_q.at(m_i) == QLatin1Char('_')))
                ++m_i;
            return {Token::Word, m_q.mid(s, m_i - s)};
        }
        // A minus directly before a digit belongs to the number, as there is no arithmetic: "1-2"
        // reads as 1 followed by -2.
        if (c.isDigit() || (c == QLatin1Char('-') && at(m_i + 1).isDigit())) {
            const qsizetype s = m_i++;
            // A sign is accepted only right after the exponent letter, which keeps 1e-5 in one
            // token.
            while (m_i < m_q.size() &&
                   (m_q.at(m_i).isDigit() || m_q.at(m_i) == QLatin1Char('.') || m_q.at(m_i) == QLatin1Char('e') ||
                    m_q.at(m_i) == QLatin1Char('E') ||
                    ((m_q.at(m_i) == QLatin1Char('-') || m_q.at(m_i) == QLatin1Char('+')) &&
                     (m_q.at(m_i - 1) == QLatin1Char('e') || m_q.at(m_i - 1) == QLatin1Char('E')))))
                ++m_i;
            return {Token::Number, m_q.mid(s, m_i - s)};
        }
        // Punctuation comes out one character at a time, so "<=" makes two tokens.
        ++m_i;
        return {Token::Punct, QString(c)};
    }

    // A quoted run; the quote doubled stands for itself. With backslashes on
    // (MySQL literals), a backslash takes the next character as it is.
    QString quoted(QChar quote, bool backslashes)
    {
        QString out;
        // The position must be on the opening quote at the call; on return it is just past the
        // closing one.
        ++m_i;
        while (true) {
            if (m_i >= m_q.size())
                throw Refusal{QStringLiteral("unterminated quoted string")};
            const QChar c = m_q.at(m_i);
            if (backslashes && c == QLatin1Char('\\') && m_i + 1 < m_q.size()) {
                const QChar n = m_q.at(m_i + 1);
                out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : n;
                m_i += 2;
                continue;
            }
            if (c == quote) {
                // 'it''s' gives it's. The empty literal '' works too, because its opening quote
                // was skipped before the loop.
                if (at(m_i + 1) == quote) {
                    out += quote;
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return out;
            }
            out += c;
            ++m_i;
        }
    }

    QString m_q;
    bool m_mysql;
    qsizetype m_i = 0;
};

// A literal of a statement: a text, a number, NULL, TRUE or FALSE.
struct Literal {
    // A number stays as the text that was typed, so the conversion can follow the type of the
    // column it meets. `flag` has a meaning only for Bool.
    enum Kind { Text, Number, Null, Bool } kind = Null;
    QString text;
    bool flag = false;
};

struct Condition {
    // With isNull set, `value` is not looked at. Conditions in a list are joined by AND.
    QString column;
    bool isNull = false; // "IS NULL"
    Literal value;
};

// Reads the tokens from left to right with a single position. word() and punct() step forward only
// on a match, so callers can try one alternative after another; the expect forms throw instead.
class Parser {
public:
    Parser(QList<Token> tokens, bool mysql) : m_t(std::move(tokens)), m_mysql(mysql) {}

    const Token& peek() const { return m_t.at(m_p); }
    // One closing semicolon is allowed. The token after it can be read without a test, since End
    // follows any punctuation.
    bool atEnd() const
    {
        return peek().kind == Token::End || (peek().kind == Token::Punct && peek().text == QLatin1String(";") &&
                                             m_t.at(m_p + 1).kind == Token::End);
    }
    // Ignores case, and matches bare words only.
    bool word(const char* w)
    {
        if (peek().kind == Token::Word && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            ++m_p;
            return true;
        }
        return false;
    }
    void expectWord(const char* w)
    {
        if (!word(w))
            fail();
    }
    bool punct(const char* p)
    {
        if (peek().kind == Token::Punct && peek().text == QLatin1String(p)) {
            ++m_p;
            return true;
        }
        return false;
    }
    void expectPunct(const char* p)
    {
        if (!punct(p))
            fail();
    }
    // Bare keywords are accepted as names. The case is kept as typed, and tables and columns are
    // then compared exactly, so Orders does not find orders.
    QString identifier()
    {
        const Token t = peek();
        if (t.kind != Token::Ident && t.kind != Token::Word)
            fail();
        ++m_p;
        return t.text;
    }
    // Accepts strings, numbers, null, true and false. A function call such as now() is no literal
    // and is refused.
    Literal literal()
    {
        const Token t = peek();
        ++m_p;
        if (t.kind == Token::String)
            return {Literal::Text, t.text};
        if (t.kind == Token::Number)
            return {Literal::Number, t.text};
        if (t.kind == Token::Word) {
            if (t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return {Literal::Null, {}};
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return {Literal::Bool, {}, true};
            if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return {Literal::Bool, {}, false};
        }
        // Steps back first, so that the error names the token that did not fit and not the one
        // after it.
        --m_p;
        fail();
    }
    // Reads column = literal and column IS NULL, joined by AND. An OR is not consumed and is left
    // for end() to refuse. Whether the columns exist is not checked at this point.
    QList<Condition> conditions()
    {
        QList<Condition> out;
        do {
            Condition c;
            c.column = identifier();
            if (word("is")) {
                expectWord("null");
                c.isNull = true;
            } else {
                expectPunct("=");
                c.value = literal();
            }
            out.append(c);
        } while (word("and"));
        return out;
    }
    // To be called after the last clause and before rows are changed. Otherwise leftover text
    // would be ignored, and a delete could hit more rows than its full condition describes.
    void end()
    {
        if (!atEnd())
            fail();
    }
    // Does not return, so functions with a result may end with it. The message points at the
    // current token, hence the position must still be on the offending one.
    [[noreturn]] void fail() const
    {
        const Token& t = peek();
        const QString near = t.kind == Token::End ? QString() : t.text;
        if (m_mysql)
            throw Refusal{QStringLiteral("You have an error in your SQL syntax; check the manual that corresponds to "
                                         "your MySQL server version for the right syntax to use near '%1' at line 1")
                              .arg(near)};
        if (t.kind == Token::End)
            throw Refusal{QStringLiteral("syntax error at end of input")};
        throw Refusal{QStringLiteral("syntax error at or near \"%1\"").arg(near)};
    }

private:
    QList<Token> m_t;
    bool m_mysql;
    qsizetype m_p = 0;
};

// ---- running statements -------------------------------------------------------

QJsonObject columnNamed(const QJsonArray& columns, const QString& name)
{
    // An empty object stands for "no such column", which column() turns into an error.
    for (const QJsonValue& c : columns)
        if (c.toObject().value(QStringLiteral("name")).toString() == name)
            return c.toObject();
    return {};
}

// Whole numbers are written without an exponent or decimals, as a database shows them: 42.0 gives
// "42". The limit is 2^53, up to which a double holds each integer exactly; other values take the
// shortest form.
QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Scalars give an empty text, so matches() calls this for objects and arrays only.
QString jsonText(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

// Compares a cell with a condition according to both types. A cell missing from its row counts as
// NULL.
bool matches(const QJsonValue& v, const Condition& c)
{
    if (c.isNull)
        return v.isNull() || v.isUndefined();
    const Literal& l = c.value;
    switch (l.kind) {
    case Literal::Null:
        return false; // "= NULL" is never true
    case Literal::Bool:
        return v.isBool() && v.toBool() == l.flag;
    // A number against a text cell compares the characters, so 7 does not find "007"; against a
    // number cell it compares values, so 7.0 finds 7.
    case Literal::Number:
        if (v.isDouble())
            return v.toDouble() == l.text.toDouble();
        return v.isString() && v.toString() == l.text;
    case Literal::Text:
        if (v.isString())
            return v.toString() == l.text;
        // A quoted number finds a numeric cell: '42' matches 42. A text that is not a number, such
        // as 'abc', matches nothing.
        if (v.isDouble()) {
            bool ok = false;
            const double d = l.text.toDouble(&ok);
            return ok && d == v.toDouble();
        }
        if (v.isBool())
            return l.text == (v.toBool() ? QLatin1String("true") : QLatin1String("false"));
        // The literal has to equal the compact JSON text, without spaces and with the keys in the
        // order Qt writes them.
        if (v.isObject() || v.isArray())
            return jsonText(v) == l.text;
        return false;
    }
    return false;
}

// Runs one statement and is then discarded: m_writing is set by a change and not reset. It works
// on the database by reference, so changes go straight into the stored tables.
class Runner {
public:
    Runner(ExplorerState::Database& db) : m_db(db), m_mysql(isMySQL(db)) {}

    QJsonObject run(const QString& query)
    {
        // The whole query is cut into tokens first, so an unclosed quote anywhere is refused
        // before the statement starts.
        Parser p(Lexer(query, m_mysql).all(), m_mysql);
        if (p.word("select"))
            return select(p);
        if (p.word("update"))
            return update(p);
        if (p.word("delete")) {
            p.expectWord("from");
            return remove(p);
        }
        if (p.word("insert")) {
            p.expectWord("into");
            return insert(p);
        }
        // Known to MySQL only; for PostgreSQL the word falls through to the syntax error at the
        // end.
        if (m_mysql && p.word("show")) {
            p.expectWord("tables");
            QJsonArray rows;
            for (const auto& t : m_db.tables)
                rows.append(QJsonObject{{"Tables_in_db", t.name}});
            return result(rows, {QStringLiteral("Tables_in_db")});
        }
        // Accepted without any effect, so that clients which send them get an answer. Each change
        // applies at once, and a rollback restores no rows.
        if (p.word("begin") || p.word("commit") || p.word("rollback") || p.word("vacuum") || p.word("analyze"))
            return result({}, {});
        p.fail();
    }

private:
    // Finds a table or throws, so callers need no null test. Statements that change rows must set
    // m_writing beforehand, as that is what makes a view refused here.
    ExplorerState::Table& table(const QString& name)
    {
        if (ExplorerState::Table* t = ExplorerState::table(m_db, name)) {
            if (!t->viewOf.isEmpty() && m_writing)
                throw Refusal{m_mysql ? QStringLiteral("The target table %1 of the UPDATE is not updatable").arg(name)
                                      : QStringLiteral("cannot change view \"%1\"").arg(name)};
            return *t;
        }
        throw Refusal{m_mysql ? QStringLiteral("Table 'db.%1' doesn't exist").arg(name)
                              : QStringLiteral("relation \"%1\" does not exist").arg(name)};
    }

    // Returns the column's description or throws when the table does not have it.
    QJsonObject column(const ExplorerState::Table& t, const QString& name)
    {
        const QJsonObject c = columnNamed(t.columns, name);
        if (c.isEmpty())
            throw Refusal{m_mysql ? QStringLiteral("Unknown column '%1' in 'field list'").arg(name)
                                  : QStringLiteral("column \"%1\" of relation \"%2\" does not exist").arg(name, t.name)};
        return c;
    }

    // The value a literal stores in a column of the column's type.
    QJsonValue stored(const QJsonObject& col, const Literal& l)
    {
        const QString name = col.value(QStringLiteral("name")).toString();
        const QString type = col.value(QStringLiteral("type")).toString().toLower();
        // Handled before the types because NULL has the same rule for each of them. A column that
        // does not say whether it is nullable accepts it.
        if (l.kind == Literal::Null) {
            if (!col.value(QStringLiteral("nullable")).toBool(true))
                throw Refusal{m_mysql ? QStringLiteral("Column '%1' cannot be null").arg(name)
                                      : QStringLiteral("null value in column \"%1\" violates not-null constraint")
                                            .arg(name)};
            return QJsonValue::Null;
        }
        // Every other literal becomes text first and is then read by the column's type. So 5 and
        // '5' are both fine for an integer, while TRUE is refused there and is stored as "true" in
        // a text column.
        const QString text = l.kind == Literal::Bool ? (l.flag ? QStringLiteral("true") : QStringLiteral("false"))
                                                     : l.text;
        // Only builds the error; the callers throw it.
        auto invalid = [&](const QString& typeName) {
            return Refusal{m_mysql ? QStringLiteral("Incorrect %1 value: '%2' for column '%3' at row 1")
                                         .arg(typeName, text, name)
                                   : QStringLiteral("invalid input syntax for type %1: \"%2\"").arg(typeName, text)};
        };
        // Covers the longer names too, such as bigint and smallint. The text must be a whole
        // number, so 1.5 is refused and not rounded.
        if (type.contains(QLatin1String("int"))) {
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw invalid(QStringLiteral("integer"));
            return double(n);
        }
        if (type.startsWith(QLatin1String("numeric")) || type.startsWith(QLatin1String("decimal")) ||
            type.contains(QLatin1String("double")) || type == QLatin1String("real") ||
            type.startsWith(QLatin1String("float"))) {
            // The text "inf" or "nan" parses as a double but has no form in JSON, hence the second
            // test.
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d))
                throw invalid(QStringLiteral("numeric"));
            return d;
        }
        // Takes the usual spellings in any case; a number other than 0 or 1 is refused.
        if (type.startsWith(QLatin1String("bool"))) {
            const QString t = text.trimmed().toLower();
            if (t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("1") ||
                t == QLatin1String("yes") || t == QLatin1String("on"))
                return true;
            if (t == QLatin1String("f") || t == QLatin1String("false") || t == QLatin1String("0") ||
                t == QLatin1String("no") || t == QLatin1String("off"))
                return false;
            throw invalid(QStringLiteral("boolean"));
        }
        if (type.startsWith(QLatin1String("json"))) {
            QJsonParseError err{};
            // The brackets allow a bare value such as 5 at the top level. The size test then
            // refuses an empty text, which gives no element, and "1,2", which gives two.
            const QJsonDocument d = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &err);
            if (err.error != QJsonParseError::NoError || d.array().size() != 1)
                throw Refusal{QStringLiteral("invalid input syntax for type json")};
            return d.array().at(0);
        }
        // Types not handled above, dates included, are kept as text. Without a maxLength there is
        // no limit; with 3, 'abcd' is refused.
        const int maxLength = col.value(QStringLiteral("maxLength")).toInt(-1);
        if (maxLength >= 0 && text.size() > maxLength)
            throw Refusal{m_mysql ? QStringLiteral("Data too long for column '%1' at row 1").arg(name)
                                  : QStringLiteral("value too long for type character varying(%1)").arg(maxLength)};
        return text;
    }

    // Gives the key columns in table order; there may be several.
    QStringList keyColumns(const ExplorerState::Table& t)
    {
        QStringList out;
        for (const QJsonValue& c : t.columns)
            if (c.toObject().value(QStringLiteral("isPrimaryKey")).toBool())
                out.append(c.toObject().value(QStringLiteral("name")).toString());
        return out;
    }

    // `skip` is the index of the row being updated, which may keep its own key; an insert passes
    // -1 so that no row is left out. A table without a primary key is not checked.
    void checkUnique(const ExplorerState::Table& t, const QJsonObject& row, qsizetype skip)
    {
        const QStringList keys = keyColumns(t);
        if (keys.isEmpty())
            return;
        for (qsizetype i = 0; i < t.rows.size(); ++i) {
            if (i == skip)
                continue;
            // With a key of several columns, a clash needs all of them to be equal.
            bool same = true;
            for (const QString& k : keys)
                same = same && t.rows.at(i).value(k) == row.value(k);
            if (same) {
                // The MySQL message lists the key values joined by dashes, so a key of 1 and 42
                // shows as '1-42'.
                QStringList shown;
                for (const QString& k : keys)
                    shown.append(row.value(k).isDouble() ? numberText(row.value(k).toDouble())
                                                         : row.value(k).toString());
                throw Refusal{m_mysql ? QStringLiteral("Duplicate entry '%1' for key 'PRIMARY'")
                                            .arg(shown.join(QLatin1Char('-')))
                                      : QStringLiteral("duplicate key value violates unique constraint \"%1_pkey\"")
                                            .arg(t.name)};
            }
        }
    }

    // Returns the indexes of the matching rows in rising order, which remove() depends on. Without
    // conditions every row matches.
    QList<qsizetype> matching(const ExplorerState::Table& t, const QList<Condition>& conds)
    {
        // The names are checked before the rows, so a misspelt column is refused even when the
        // table is empty.
        for (const Condition& c : conds)
            column(t, c.column);
        QList<qsizetype> out;
        for (qsizetype i = 0; i < t.rows.size(); ++i) {
            bool all = true;
            for (const Condition& c : conds)
                all = all && matches(t.rows.at(i).value(c.column), c);
            if (all)
                out.append(i);
        }
        return out;
    }

    // The answer for statements that give rows. The `command` key is left out when no command is
    // passed.
    static QJsonObject result(const QJsonArray& rows, const QStringList& fields, const QString& command = {})
    {
        QJsonArray f;
        for (const QString& name : fields)
            f.append(QJsonObject{{"name", name}});
        QJsonObject out{{"rows", rows}, {"fields", f}, {"rowCount", rows.size()}};
        if (!command.isEmpty())
            out.insert(QStringLiteral("command"), command);
        return out;
    }

    // The answer for a change: no rows or fields, with rowCount telling how many rows were
    // affected.
    static QJsonObject changed(const QString& command, qsizetype n)
    {
        return QJsonObject{{"rows", QJsonArray{}}, {"fields", QJsonArray{}}, {"rowCount", n}, {"command", command}};
    }

    // Knows two forms: all columns of one table, or one of a few expressions without a table. A
    // list of columns is a syntax error.
    QJsonObject select(Parser& p)
    {
        if (p.punct("*")) {
            p.expectWord("from");
            ExplorerState::Table& t = table(p.identifier());
            QList<Condition> conds;
            if (p.word("where"))
                conds = p.conditions();
            // -1 stands for no limit.
            qint64 limit = -1;
            if (p.word("limit")) {
                const Literal l = p.literal();
                if (l.kind != Literal::Number)
                    p.fail();
                limit = l.text.toLongLong();
            }
            p.end();
            // A view has no rows of its own: they come from its source table, while the columns
            // remain the view's. The source must exist in the same database, as the pointer is
            // used without a test.
            const QList<QJsonObject>& rows = t.viewOf.isEmpty() ? t.rows : ExplorerState::table(m_db, t.viewOf)->rows;
            const QStringList fields = ExplorerState::fieldNames(t.columns);
            QJsonArray out;
            for (const QJsonObject& r : rows) {
                // Counts the rows already accepted, so the limit applies after the conditions, and
                // LIMIT 0 gives none.
                if (limit >= 0 && out.size() >= limit)
                    break;
                bool all = true;
                for (const Condition& c : conds)
                    all = all && matches(r.value(c.column), c);
                if (!all)
                    continue;
                // Only the listed columns are copied, which hides source columns that a view does
                // not have. Missing cells become null, so all rows of the answer have the same
                // keys.
                QJsonObject shown;
                for (const QString& f : fields)
                    shown.insert(f, r.value(f).isUndefined() ? QJsonValue::Null : r.value(f));
                out.append(shown);
            }
            return result(out, fields, QStringLiteral("SELECT"));
        }
        // A few expressions without a table.
        const Token t = p.peek();
        // The token was copied above, so its text is still at hand after literal() has moved on.
        // "?column?" is PostgreSQL's name for an unnamed expression.
        if (t.kind == Token::Number) {
            p.literal();
            p.end();
            return result(QJsonArray{QJsonObject{{"?column?", t.text.toDouble()}}}, {QStringLiteral("?column?")});
        }
        if (p.word("now")) {
            p.expectPunct("(");
            p.expectPunct(")");
            p.end();
            return result(QJsonArray{QJsonObject{{"now", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}},
                          {QStringLiteral("now")});
        }
        if (p.word("version")) {
            p.expectPunct("(");
            p.expectPunct(")");
            p.end();
            const QString v = m_mysql ? QStringLiteral("8.0.36") : QStringLiteral("PostgreSQL 16.2 on x86_64-pc-linux-gnu");
            return result(QJsonArray{QJsonObject{{"version", v}}}, {QStringLiteral("version")});
        }
        p.fail();
    }

    // Reads the whole statement, picks the rows, then changes them one by one.
    QJsonObject update(Parser& p)
    {
        // Set before table() is called, or a view would be accepted as the target.
        m_writing = true;
        ExplorerState::Table& t = table(p.identifier());
        p.expectWord("set");
        QList<QPair<QJsonObject, Literal>> sets;
        do {
            const QJsonObject col = column(t, p.identifier());
            p.expectPunct("=");
            sets.append({col, p.literal()});
        } while (p.punct(","));
        QList<Condition> conds;
        if (p.word("where"))
            conds = p.conditions();
        p.end();
        // The rows are chosen before the first change, so setting a column that the condition also
        // tests does not alter the choice.
        const QList<qsizetype> hit = matching(t, conds);
        for (qsizetype i : hit) {
            // Works on a copy that goes back only after the conversions and the key check have
            // passed, so a refused row stays as it was.
            QJsonObject row = t.rows.at(i);
            for (const auto& [col, lit] : sets)
                row.insert(col.value(QStringLiteral("name")).toString(), stored(col, lit));
            checkUnique(t, row, i);
            t.rows[i] = row;
        }
        // Counts the matching rows, including those that already had the new values.
        return changed(QStringLiteral("UPDATE"), hit.size());
    }

    // Without a WHERE this empties the table, but keeps the table itself and its columns.
    QJsonObject remove(Parser& p)
    {
        m_writing = true;
        ExplorerState::Table& t = table(p.identifier());
        QList<Condition> conds;
        if (p.word("where"))
            conds = p.conditions();
        p.end();
        const QList<qsizetype> hit = matching(t, conds);
        // Goes from the last index to the first. With hits 1 and 3, removing row 1 first would
        // move row 3 to index 2, and the wrong row would go.
        for (qsizetype k = hit.size() - 1; k >= 0; --k)
            t.rows.removeAt(hit.at(k));
        return changed(QStringLiteral("DELETE"), hit.size());
    }

    // Takes one row with an explicit column list. A second group of values is left over and
    // refused by end().
    QJsonObject insert(Parser& p)
    {
        m_writing = true;
        ExplorerState::Table& t = table(p.identifier());
        QList<QJsonObject> cols;
        p.expectPunct("(");
        do {
            cols.append(column(t, p.identifier()));
        } while (p.punct(","));
        p.expectPunct(")");
        p.expectWord("values");
        p.expectPunct("(");
        QList<Literal> values;
        do {
            values.append(p.literal());
        } while (p.punct(","));
        p.expectPunct(")");
        p.end();
        // Names and values are paired by position, so their counts must agree before the loop
        // below reads both.
        if (values.size() != cols.size())
            throw Refusal{m_mysql ? QStringLiteral("Column count doesn't match value count at row 1")
                                  : QStringLiteral("INSERT has more target columns than expressions")};
        // Built apart from the table and appended as the last step, so a refusal on the way leaves
        // the table unchanged.
        QJsonObject row;
        for (qsizetype i = 0; i < cols.size(); ++i)
            row.insert(cols.at(i).value(QStringLiteral("name")).toString(), stored(cols.at(i), values.at(i)));
        // Columns left out take their default: the next number of a serial
        // key, now() for a timestamp, the literal default, else NULL.
        for (const QJsonValue& cv : t.columns) {
            const QJsonObject c = cv.toObject();
            const QString name = c.value(QStringLiteral("name")).toString();
            // A NULL given explicitly counts as present and does not bring in the default.
            if (row.contains(name))
                continue;
            const QString def = c.value(QStringLiteral("default")).toString();
            if (c.value(QStringLiteral("autoIncrement")).toBool()) {
                // One more than the highest value in the table: 1, 2 and 7 give 8, and an empty
                // table gives 1. No counter is kept, so the number of a deleted last row is used
                // again.
                double next = 1;
                for (const QJsonObject& r : t.rows)
                    next = std::max(next, r.value(name).toDouble() + 1);
                row.insert(name, next);
            } else if (def.startsWith(QLatin1String("now()"))) {
                row.insert(name, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            } else if (!def.isEmpty()) {
                QString text = def;
                // Keeps only what is between the quotes, dropping a cast after them:
                // 'pending'::text gives pending.
                if (text.startsWith(QLatin1Char('\'')))
                    text = text.mid(1, text.indexOf(QLatin1Char('\''), 1) - 1);
                row.insert(name, stored(c, {Literal::Text, text}));
            } else {
                // Goes through stored() so that a NOT NULL column without a default refuses the
                // insert.
                row.insert(name, stored(c, {Literal::Null, {}}));
            }
        }
        // Has to follow the defaults, because a key column may have been filled by one of them.
        checkUnique(t, row, -1);
        t.rows.append(row);
        return changed(QStringLiteral("INSERT"), 1);
    }

    ExplorerState::Database& m_db;
    bool m_mysql;
    // Tells table() that the statement changes rows; update, remove and insert set it first.
    bool m_writing = false;
};

// ---- MongoDB find ---------------------------------------------------------------

ExplorerState::Outcome mongo(ExplorerState::Database& db, const QString& query)
{
    // Errors are returned directly as 400 answers here; this path does not throw a Refusal.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(query.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return {400, QJsonObject{{"message", QStringLiteral("Query must be a JSON object")}}};
    const QJsonObject q = doc.object();
    const QString collection = q.value(QStringLiteral("collection")).toString();
    if (collection.isEmpty())
        return {400, QJsonObject{{"message", QStringLiteral("collection is required")}}};
    const QString operation = q.value(QStringLiteral("operation")).toString(QStringLiteral("find"));
    const QJsonObject filter = q.value(QStringLiteral("filter")).toObject();
    // An unknown collection is not an error: it yields no documents, or a count of 0.
    const ExplorerState::Table* t = ExplorerState::table(db, collection);
    QList<QJsonObject> docs;
    if (t) {
        for (const QJsonObject& d : t->rows) {
            // Compares top-level fields for equality. An operator object such as {"$gt": 5} is
            // compared as a plain value and not evaluated. An empty filter takes every document.
            bool all = true;
            for (auto it = filter.begin(); it != filter.end(); ++it)
                all = all && d.value(it.key()) == it.value();
            if (all)
                docs.append(d);
        }
    }
    // Answered before the limit is read, so the count covers all matching documents.
    if (operation == QLatin1String("count") || operation == QLatin1String("countDocuments"))
        return {200, QJsonObject{{"rows", QJsonArray{QJsonObject{{"count", docs.size()}}}},
                                 {"fields", QJsonArray{QJsonObject{{"name", "count"}}}}}};
    if (operation != QLatin1String("find"))
        return {400, QJsonObject{{"message", QStringLiteral("Unsupported operation \"%1\"").arg(operation)}}};
    // 50 without a limit; 5000 is cut to 1000 and -3 becomes 0.
    const qint64 limit = std::clamp<qint64>(qint64(q.value(QStringLiteral("limit")).toDouble(50)), 0, 1000);
    QJsonArray rows;
    // Documents may differ in their keys, so the fields are gathered from the returned ones, in
    // order of first appearance.
    QStringList names;
    for (const QJsonObject& d : docs) {
        if (rows.size() >= limit)
            break;
        rows.append(d);
        for (auto it = d.begin(); it != d.end(); ++it)
            if (!names.contains(it.key()))
                names.append(it.key());
    }
    // Puts _id first wherever it turned up.
    if (names.removeOne(QStringLiteral("_id")))
        names.prepend(QStringLiteral("_id"));
    QJsonArray fields;
    for (const QString& n : names)
        fields.append(QJsonObject{{"name", n}});
    return {200, QJsonObject{{"rows", rows}, {"fields", fields}}};
}

QString typeOf(const QJsonValue& v)
{
    if (v.isString())
        return QStringLiteral("string");
    if (v.isDouble())
        return v.toDouble() == std::floor(v.toDouble()) ? QStringLiteral("int") : QStringLiteral("double");
    if (v.isBool())
        return QStringLiteral("bool");
    if (v.isArray())
        return QStringLiteral("array");
    if (v.isObject())
        return QStringLiteral("object");
    return QStringLiteral("null");
}

} // namespace

void ExplorerState::load()
{
    // Loading again discards all edits as well as the query log.
    databases.clear();
    queries.clear();
    const QJsonObject all = loadObject(QStringLiteral(":/lp/data/explorer.json"));
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject d = it.value().toObject();
        Database db;
        db.engine = d.value(QStringLiteral("engine")).toString();
        for (const QJsonValue& tv : d.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject t = tv.toObject();
            Table table;
            table.name = t.value(QStringLiteral("name")).toString();
            table.type = t.value(QStringLiteral("type")).toString();
            table.columns = t.value(QStringLiteral("columns")).toArray();
            table.viewOf = t.value(QStringLiteral("view")).toString();
            // Generated rows come first, and rows listed in the resource are added after them.
            if (t.value(QStringLiteral("generate")).toString() == QLatin1String("orders"))
                table.rows = generatedOrders();
            for (const QJsonValue& r : t.value(QStringLiteral("rows")).toArray())
                table.rows.append(r.toObject());
            db.tables.append(table);
        }
        databases.insert(it.key(), db);
    }
}

// Null when the key is unknown. The pointer leads into the hash, so do not keep it across a call
// that adds, moves or drops databases.
ExplorerState::Database* ExplorerState::find(const QString& key)
{
    auto it = databases.find(key);
    return it == databases.end() ? nullptr : &it.value();
}

// Null when there is no table with exactly that name. Otherwise the stored table itself, so
// changes through the pointer last.
ExplorerState::Table* ExplorerState::table(Database& db, const QString& name)
{
    for (Table& t : db.tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

const QList<QJsonObject>& ExplorerState::rowsOf(const Database& db, const Table& t) const
{
    // A view is answered with the rows of its source table; if the source is not found, the view's
    // own list is returned.
    if (!t.viewOf.isEmpty())
        for (const Table& other : db.tables)
            if (other.name == t.viewOf)
                return other.rows;
    return t.rows;
}

QJsonArray ExplorerState::columnsOf(const Database& db, const Table& t, const QList<QJsonObject>& rows)
{
    // SQL tables declare their columns. MongoDB has none, so they are derived from the rows passed
    // in, and the result depends on which rows those are.
    if (db.engine != QLatin1String("mongodb"))
        return t.columns;
    QStringList names;
    QHash<QString, QString> types;
    for (const QJsonObject& d : rows)
        for (auto it = d.begin(); it != d.end(); ++it) {
            if (!names.contains(it.key()))
                names.append(it.key());
            // The first value that is not null decides a field's type, even if later documents
            // differ. A field that is null throughout is reported as "null" below.
            if (!it.value().isNull() && !types.contains(it.key()))
                types.insert(it.key(), typeOf(it.value()));
        }
    if (names.removeOne(QStringLiteral("_id")))
        names.prepend(QStringLiteral("_id"));
    QJsonArray out;
    for (const QString& n : names)
        out.append(QJsonObject{{"name", n},
                               {"type", types.value(n, QStringLiteral("null"))},
                               {"nullable", n != QLatin1String("_id")},
                               {"isPrimaryKey", n == QLatin1String("_id")}});
    return out;
}

QStringList ExplorerState::fieldNames(const QJsonArray& columns)
{
    QStringList out;
    for (const QJsonValue& c : columns)
        out.append(c.toObject().value(QStringLiteral("name")).toString());
    return out;
}

ExplorerState::Outcome ExplorerState::run(const QString& key, Database& db, const QString& query)
{
    // Logged before it runs, so refused queries are in the log too. The key serves only this
    // entry; the caller has already looked up `db`.
    queries.append({key, query});
    if (db.engine == QLatin1String("mongodb"))
        return mongo(db, query);
    // The one place where a Refusal is caught; the runner must not be called from elsewhere
    // without the same handling.
    try {
        return {200, Runner(db).run(query)};
    } catch (const Refusal& r) {
        return {400, QJsonObject{{"message", r.message}}};
    }
}

void ExplorerState::moveWorkspace(const QString& oldSlug, const QString& newSlug)
{
    // The slash keeps a workspace named "team" from also taking the databases of "team2".
    const QString prefix = oldSlug + QLatin1Char('/');
    // The keys are copied first because the loop removes and inserts entries in the same hash.
    // "old/db" becomes "new/db", replacing an entry already there; the query log keeps its old
    // keys.
    const QStringList keys = databases.keys();
    for (const QString& k : keys)
        if (k.startsWith(prefix))
            databases.insert(newSlug + QLatin1Char('/') + k.mid(prefix.size()), databases.take(k));
}

void ExplorerState::dropWorkspace(const QString& slug)
{
    // The slash ends the name here too, so only this workspace's databases go. Removal works over
    // a copy of the keys, and the query log is not touched.
    const QString prefix = slug + QLatin1Char('/');
    const QStringList keys = databases.keys();
    for (const QString& k : keys)
        if (k.startsWith(prefix))
            databases.remove(k);
}

} // namespace lp
