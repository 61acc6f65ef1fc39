#pragma once

#include <QString>

class QLineEdit;

// A one-line field that starts with a text from the server: a name to
// rename, a profile's name, a value to edit. fill() puts the whole text in
// the field whenever the field can hold it (up to its maxLength(); a default
// QLineEdit holds 32,767 characters), so the user edits the text itself and
// value() gives back exactly what the field holds: unchanged until edited,
// and an edit at any place sends the whole text with the edit.
//
// A text longer than the field can hold is never edited as a slice: the
// field shows its start and its end with a line inside the field saying that
// it is too long to edit here, and the field either
//  - stays read-only (TooLong::ReadOnly, the default): value() is the whole
//    text, so a save that does not touch it sends it back as it was; the
//    line names the other place to edit it when the owner gave one; or
//  - takes a new value in its place (TooLong::Replace): the first edit
//    (typing, deleting, pasting, a drop) replaces the whole text, so value()
//    is then what was typed and nothing of the shown slice.
// Copying a field that shows a too-long text copies the whole text. Once the
// field's text changes (an edit, or the owner's setText), the field is an
// ordinary field again.
namespace FieldText {

enum class TooLong { ReadOnly, Replace };

// How the field treats a text longer than it can hold, and where else that
// text can be edited (a short phrase shown after "Too long to edit here",
// e.g. "edit it in the web console"; none when there is no other place).
// Set once when the field is built, before fill().
void setTooLong(QLineEdit* field, TooLong how, const QString& elsewhere = {});

// Shows `whole` in `field` as a text nobody has edited yet: the whole text
// when the field can hold it, else the too-long form above. Set the field's
// maxLength() first.
void fill(QLineEdit* field, const QString& whole);
// fill() unless the field's value() is `whole` already: a form that shows its
// model's value again after every change keeps the caret and the edit.
void show(QLineEdit* field, const QString& whole);
// What the field stands for: the whole filled text until the field changes,
// the field's text once it did (in the Replace form, what was typed).
QString value(const QLineEdit* field);
// Whether the field holds something else than what fill() put there.
bool edited(const QLineEdit* field);
// The whole text fill() was last handed; a null string for a field never
// filled.
QString filledText(const QLineEdit* field);
// Whether the field shows a too-long text (read-only, or waiting for a
// replacing edit) with its line saying so.
bool tooLong(const QLineEdit* field);
// The line the field shows while it holds a too-long text (empty otherwise).
QString tooLongNote(const QLineEdit* field);

} // namespace FieldText
