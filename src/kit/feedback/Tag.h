#pragma once

#include <QColor>
#include <QFont>
#include "kit/controls/Label.h"

class QPainter;

// A small one-line tag: its text (after an optional dot) in its tone on a
// tint of the tone, at its natural size (it never stretches, wraps or
// elides). The text shows unchanged, as plain text. What differs between
// the tags of the app is only the Look; the families (Pill, PGTag, PGChip,
// the network status pill) are looks of this one class.
class Tag : public Label {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        int padX = 5;             // text to the edge, across
        int padY = 2;             // and up and down
        qreal radius = 4;         // a negative radius: a capsule (half the height)
        qreal fill = 0.12;        // the tint's opacity
        qreal stroke = 0;         // the outline's opacity (0: none)
        bool dot = false;         // a dot in the tone before the text
        bool neutralMuted = false; // the muted tone as light text on a faint white fill
    };
    // The status capsule (Pill): semibold 10 px, outlined, fully rounded.
    static Look capsule();
    // The upper-case label (PGTag): semibold 9 px on the tone at 15 %.
    static Look label();
    // The chip (PGChip): 10 px medium (monospaced with `mono`), the muted tone neutral.
    static Look chip(bool mono = false);
    // The status with a dot (a network's status): 11 px medium, 5 px corners.
    static Look dotted();

    Tag(const QString& text, const QColor& tone, const Look& look, QWidget* parent = nullptr);

    void setTone(const QColor& tone);
    QColor toneColor() const { return m_tone; }
    const Look& look() const { return m_look; }
    QColor textColor() const { return textColor(m_tone, m_look); }
    QColor fillColor() const { return fillColor(m_tone, m_look); }

    // For painted rows: the size a tag of `text` takes, and the tag drawn in
    // `rect`.
    static QSize sizeFor(const QString& text, const Look& look);
    static void paint(QPainter& p, const QRectF& rect, const QString& text, const QColor& tone, const Look& look);
    static QColor textColor(const QColor& tone, const Look& look);
    static QColor fillColor(const QColor& tone, const Look& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_tone;
    Look m_look;
};
