#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The one-line input of the pane's forms: the kit's field look (PGField), 28 px high,
// proportional or monospaced text, named for screen readers.
QLineEdit* formField(const QString& accessibleName, const QString& placeholder, bool mono, QWidget* parent);
