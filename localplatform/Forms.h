#pragma once

#include "Http.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The forms the platform can answer in beside its plain one (see
// Platform::setLongTexts and Platform::setWideLists): the rewrites of a
// reply's JSON, of a request that names a copy, and the reading of request
// bodies for cut texts.
namespace lp::forms {

// What the long-text form appends to a text until it is long. A text that
// holds it is one the platform lengthened.
QString filler();

// Whether the long-text form leaves a string under `key` as it is: a value
// the client matches, parses, or sends back (see keptKeys() in Forms.cpp).
bool keptKey(const QString& key);
// Each kept key (whole, or "*ending") with where the client matches or
// sends it back.
QList<QPair<QStringList, QString>> keptKeyList();

// `text` made `length` long: itself, then the filler up to the length.
QString lengthenedText(const QString& text, qsizetype length);

// The long-text form of one answer: each key's first `full` texts (in
// document order) `first` long, every later one `later`.
class LongTexts {
public:
    LongTexts(qsizetype first, qsizetype later, int full) : m_first(first), m_later(later), m_full(full) {}

    // `v` with its texts lengthened. A lengthened value is held as a short
    // stand-in until write() puts the long text in its place: the tree never
    // holds the long texts, and writing them costs a copy, not an escape of
    // each character.
    QJsonValue lengthen(const QJsonValue& v, const QString& key = QString());
    // The JSON text of `v` (what lengthen() gave), each stand-in written as
    // its long text.
    QByteArray write(const QJsonValue& v) const;
    // A Mesh access policy (HuJSON) with its tags, groups and hosts long
    // (each the same wherever it appears), still a policy: ports, users,
    // autogroups and the structure stay. `keep` stays short (the waiting
    // tag the reply names beside it). Empty when `text` is no policy.
    QString lengthenPolicy(const QString& text, const QString& keep = QString());
    int lengthened() const { return m_lengthened; }

private:
    // `value` lengthened as the next text under `key`: the text itself
    // when `whole` (an object key), else its stand-in.
    QString text(const QString& key, const QString& value, bool whole = false);
    QJsonValue lengthenObject(const QJsonObject& o);

    // A lengthened value not yet written: its JSON text (escaped, without
    // the quotes) and how many filler characters follow it.
    struct StandIn {
        QByteArray escaped;
        qsizetype filler = 0;
    };

    qsizetype m_first;
    qsizetype m_later;
    int m_full;
    QHash<QString, int> m_done;
    int m_lengthened = 0;
    QList<StandIn> m_standIns;
};

// The wide form of one answer: every list of rows (an array of objects that
// are not the points of a series) outside a row holds `rows` entries, the
// sample rows followed by copies of them with identifiers and names of
// their own (copyName); lists inside a row stay as they are.
class WideLists {
public:
    // `named`: (original, copy) pairs of the copies the request named; the
    // reply's strings equal to an original become the copy.
    WideLists(int rows, QList<QPair<QString, QString>> named) : m_rows(rows), m_named(std::move(named)) {}

    QJsonValue widen(const QJsonValue& v);
    // The same, written: the compact JSON text of the widened answer, each
    // copy's text made from its original's without a document per copy
    // (the form's cost on a 5,000-row answer). Empty when nothing changed.
    QByteArray widenText(const QJsonValue& v);
    bool changed() const { return m_changed; }

private:
    // The named originals' identifiers (under an identifier's key) made the copies'.
    QJsonValue rename(const QJsonValue& v, bool identifier);
    QJsonValue widenLists(const QJsonValue& v);
    QJsonValue widenRows(const QJsonArray& rows);
    void widenRowsText(QByteArray& out, const QJsonArray& rows);

    int m_rows;
    QList<QPair<QString, QString>> m_named;
    bool m_changed = false;
};

// Whether an array of objects is a series of points (each entry numbers
// and at most a time), which the wide form leaves alone.
bool isSeries(const QJsonArray& a);
// The k-th copy's version of a row's identifier or name (k >= 1): the text
// with "--w<k>" after it (an address: before its '@').
QString copyName(const QString& text, int k);
// Numeric identifiers of copies: the original plus k times this.
constexpr qint64 kCopyNumberStep = 1'000'000'000'000;
// A request that names copies rewritten to name their originals (path,
// query and body); the (original, copy) pairs its path and query named.
QList<QPair<QString, QString>> mapCopiesBack(Request& r);
// The pairs a request names, without rewriting it.
QList<QPair<QString, QString>> namedCopies(const Request& r);

// The keys of a request body that hold a lengthened text cut short with an
// elision ("…"): JSON (any depth, object keys too), form and plain bodies.
// `lengths`: the lengths the form gave (a text of one of them, whole, with
// an elision typed after it, is no cut).
QStringList cutTexts(const Request& r, const QList<qsizetype>& lengths);

// A JSON answer (object or array) through `fn` (the new text, or empty
// when nothing changed); empty when it is no JSON or nothing changed.
QByteArray rewriteJson(const QByteArray& json, const std::function<QByteArray(const QJsonValue&)>& fn);

} // namespace lp::forms
