#pragma once

#include <QString>

class QLineEdit;

// A one-line field that starts with a text from the server: a name to
// rename, a profile's name, a value to edit. A QLineEdit keeps at most 32,767
// characters and lays its whole text out at every paint, so a field handed a
// longer text would differ from it at once (Save enabled before any edit, and
// pressing it would send the cut text) and a text of megabytes would stall
// each paint. fill() keeps the whole text beside the field and shows a
// bounded slice of it (the whole text when it is short); value() gives the
// whole text back for as long as the field still shows that slice, and what
// the field holds once the user, or its owner, changed it. So a field counts
// as unchanged until it is edited, and what an edit sends is what was typed.
// A field that was never filled is simply its text.
namespace FieldText {

// Shows `whole` in `field` as a text nobody has edited yet (a slice of it
// when it is longer than the field's maxLength() or than a field sensibly
// lays out, ShownText::held). Set the field's maxLength() first.
void fill(QLineEdit* field, const QString& whole);
// fill() unless the field's value() is `whole` already: a form that shows its
// model's value again after every change keeps the caret and the edit.
void show(QLineEdit* field, const QString& whole);
// The whole filled text while the field shows its slice unchanged; the
// field's text otherwise.
QString value(const QLineEdit* field);
// Whether the field holds something else than what fill() put there.
bool edited(const QLineEdit* field);
// The whole text fill() was last handed; a null string for a field never
// filled.
QString filledText(const QLineEdit* field);
// The slice fill() shows of `whole` in a field of at most `most` characters:
// `whole` itself when it fits, else its start and its end around "…".
QString slice(const QString& whole, int most);

} // namespace FieldText
