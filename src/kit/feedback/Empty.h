#pragma once

#include "kit/controls/Label.h"

// A centred empty-state line in the faint colour.
class Empty : public Label {
    Q_OBJECT
public:
    explicit Empty(const QString& text = {}, QWidget* parent = nullptr);
};
