#pragma once

#include "kit/feedback/Tag.h"

// A small one-line tag: the tag in its chip look. In the muted tone it is
// light text on a faint white fill; in any other tone, text in the tone on
// the tone at 12 %.
class PGChip : public Tag {
    Q_OBJECT
public:
    PGChip(const QString& text, const QColor& tone, bool mono = false, QWidget* parent = nullptr);

    QColor tone() const { return toneColor(); }

    // The chip drawn by a painted row: its font, size and look.
    static QFont chipFont(bool mono) { return Tag::chip(mono).font; }
    static QSize chipSize(const QString& text, bool mono) { return Tag::sizeFor(text, Tag::chip(mono)); }
    static void paintChip(QPainter& p, const QRect& rect, const QString& text, const QColor& tone, bool mono)
    {
        Tag::paint(p, QRectF(rect), text, tone, Tag::chip(mono));
    }
};
