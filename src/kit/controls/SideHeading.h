#pragma once

#include "kit/controls/Label.h"

// A section heading of a sidebar: the text upper-cased, small
// and faint.
class SideHeading : public Label {
    Q_OBJECT
public:
    explicit SideHeading(const QString& text, QWidget* parent = nullptr);
};
