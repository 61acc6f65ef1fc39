#pragma once

#include "user/canvas/NodeCard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>

class QPainter;

// Ready-drawn cards for the canvas. A resting card (neither hovered nor
// selected) is drawn once, with its shadow and everything but a live status
// grid, into an image at the size it is shown at; every frame copies that
// image and paints only the live grid on top. An image stays until its card's
// content changes (drop), the zoom or the screen's pixel ratio changes, or
// the images outgrow their budget (those of the cards drawn longest ago go).
// While a zoom gesture runs, images of another zoom are drawn scaled and only
// as many as a frame's budget allows are drawn afresh; once the zoom settles,
// every card shown is drawn afresh at the new zoom, so nothing stays blurred.
class CardSprites {
public:
    static constexpr qint64 BudgetBytes = qint64(96) << 20;
    // Time a zoom frame may spend drawing cards afresh.
    static constexpr qint64 ZoomFrameBudgetNs = 3'000'000;

    // Whether cards painted through `p` can be copies of images: a pixel
    // surface (the screen, an image) that the painter neither rotates nor
    // shears. Any other device gets each card drawn afresh.
    static bool usable(const QPainter& p);
    // `topLeft` (the painter's coordinates) moved to the nearest device
    // pixel, so that a copied card lands exactly on the pixel grid.
    static QPointF snap(const QPainter& p, QPointF topLeft);

    // A frame begins: `settled` is false while a zoom gesture runs.
    void beginFrame(bool settled);
    // Draws the resting card `id` with its top-left corner at `topLeft`
    // (snapped) for the zoom `scale`; `p` must be usable.
    void draw(QPainter& p, const QString& id, const NodeCard::Layout& l, QPointF topLeft, double scale, qint64 tick);
    // A frame ended: images of cards it did not draw go while over budget.
    void endFrame();

    // The card's content changed: its image goes.
    void drop(const QString& id);
    void clear();

    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_sprites.size()); }

private:
    struct Sprite {
        QImage image;      // device pixels
        double ratio = 0;  // device pixels per card unit it was drawn at
        QPoint origin;     // the card's top-left pixel in the image
        quint64 frame = 0; // the last frame that drew it
    };
    Sprite render(QPainter& p, const NodeCard::Layout& l, double ratio) const;
    const QImage& matrix(QPainter& p, const QColor& color, qint64 phase, double ratio);

    QHash<QString, Sprite> m_sprites;
    // The live status grid's six looks per colour, for one ratio.
    QHash<quint64, QImage> m_matrices;
    double m_matrixRatio = 0;
    qint64 m_bytes = 0;
    quint64 m_frame = 0;
    bool m_settled = true;
    QElapsedTimer m_clock;
    qint64 m_spentNs = 0;
};
