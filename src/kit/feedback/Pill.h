#pragma once

#include "kit/feedback/Tag.h"

// A capsule status tag: the tag in its capsule look (the text in its tone on
// a faint tint of the tone, outlined).
class Pill : public Tag {
    Q_OBJECT
public:
    explicit Pill(const QString& text = {}, const QColor& tone = QColor(), QWidget* parent = nullptr);

    // A pill for a status word, coloured by tone(status).
    static Pill* forStatus(const QString& status, QWidget* parent = nullptr);

    // The colour of a status word: ok, warn, bad or muted. Case is ignored;
    // the word must match exactly (no prefixes, no surrounding spaces).
    static QColor tone(const QString& status);
};
