#pragma once

#include "kit/feedback/Tag.h"

// A small status tag: the tag in its label look, the text in upper case
// (read by screen readers as given).
class PGTag : public Tag {
    Q_OBJECT
public:
    PGTag(const QString& text, const QColor& tone, QWidget* parent = nullptr);

    QString shownText() const { return text(); }
    QColor tone() const { return toneColor(); }
};
