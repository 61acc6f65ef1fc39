#pragma once

#include "core/records/serviceconfig/SFService.h"

#include <QList>
#include <QString>

#include <optional>

// The KEY=VALUE text of the Variables tab's raw editor, and the plan of
// requests that saves an edited text as a difference against the text the
// editor started from.
namespace VariablesText {

struct Pair {
    QString key;
    QString value;
    bool operator==(const Pair&) const = default;
};

// One line per variable, in list order: the key, "=" and the value (blank for
// a secret or an absent value); lines joined by a line feed, none after the
// last. A value that begins and ends with the same quote gets one more pair of
// that quote, so reading the text back gives the value unchanged.
QString toText(const QList<SFEnvVar>& vars);

// The pairs of a text, in text order: blank lines, lines whose first
// non-blank character is "#", lines without "=" and lines without a key are
// skipped; a CR before the line feed is dropped; the key is trimmed, the value
// is kept as written except one pair of matching quotes around it.
QList<Pair> parse(const QString& text);

// Upper-cases a key and keeps only ASCII letters, digits and "_".
QString keyFilter(const QString& text);

// The refusal for a variable whose name cannot address it ("", "." or
// ".."), the same from the raw editor and from its row.
QString deleteRefusal(const QString& key);

// True when a variable's value cannot be written on one line of the text.
bool isMultiLine(const QString& value);

// The requests of one raw save: all posts, then all deletes.
struct Plan {
    struct Post {
        QString key;
        QString value;
        bool secret = false;
        bool operator==(const Post&) const = default;
    };
    QList<Post> posts;
    QStringList deletes;
    // Set when the text cannot be saved; nothing is sent then.
    std::optional<QString> refusal;
};

// The difference between `edited` and `original` (the text the editor started
// from), applied to `vars` (the stored variables):
// - a key whose value is the same as in the original text gets no request;
// - a new or changed key is posted once with its last value (the server
//   creates or replaces it); a secret keeps its secret flag;
// - a secret whose line is left blank keeps its stored value;
// - a stored variable whose line was in the original text and is gone from
//   the edited text is deleted;
// - a name that is empty, "." or "..", or a change to a value that spans
//   several lines (which the text cannot hold), refuses the whole save.
Plan plan(const QList<SFEnvVar>& vars, const QString& original, const QString& edited);

} // namespace VariablesText
