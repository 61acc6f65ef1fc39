#pragma once

#include <QString>

class Label;
class QLineEdit;
class QWidget;

// The look of the Domains pane's text fields and small texts.
namespace DnsFields {
// A one-line field in the kit's field look (PGField::apply), `height` px
// high, named for screen readers by `name`.
QLineEdit* line(const QString& name, const QString& placeholder, bool mono, int height, QWidget* parent = nullptr);
// Sets a field's text only when it differs (the caret stays where it is).
void setText(QLineEdit* field, const QString& text);
// A wrapping line of `px` text in the bad colour (an error under a form).
Label* errorLine(int px, QWidget* parent = nullptr);
} // namespace DnsFields
