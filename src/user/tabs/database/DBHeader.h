#pragma once

#include "kit/controls/Label.h"

// The small heading of a database-tab section: the text upper-cased, 10 px
// semibold with 0.8 px letter spacing, in `tone`.
class DBHeader : public Label {
    Q_OBJECT
public:
    explicit DBHeader(const QString& text, const QColor& tone, QWidget* parent = nullptr);
};
