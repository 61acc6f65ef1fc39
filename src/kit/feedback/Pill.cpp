/*
 * Builds capsule tags; for a status word, the theme's status table supplies the colour that the
 * tag is built with.
 */
#include "kit/feedback/Pill.h"

#include "kit/Theme.h"
#include "kit/ThemeTone.h"

Pill::Pill(const QString& text, const QColor& tone, QWidget* parent) : Tag(text, tone, Tag::capsule(), parent) {}

Pill* Pill::forStatus(const QString& status, QWidget* parent) { return new Pill(status, tone(status), parent); }

QColor Pill::tone(const QString& status) { return Theme::color(Tone::Status, status); }
