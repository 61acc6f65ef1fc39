#pragma once

#include <QColor>
#include <QString>

class Label;

// The small pieces the Storage tab's sections are drawn with.
struct StorageParts {
    // A symbol drawn at `px` in `tone`, as a label.
    static Label* symbol(const QString& name, int px, const QColor& tone);
};
