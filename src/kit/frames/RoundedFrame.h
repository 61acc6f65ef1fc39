#pragma once

#include <QColor>
#include <QRegion>
#include <QWidget>

// The one rounded frame: a rounded rectangle filled and edged with a 1 px
// hairline inside its shape (Theme::drawRounded), behind whatever the widget
// holds. The default is the card look: radius 8, the surface colour, the
// border colour. Clipped, the children are cut to the rounded shape too, so
// square cells never cover the corners. An invalid colour leaves that part
// out. Card, PGPanel, CellGroup and the areas' boxes and cards are this frame.
class RoundedFrame : public QWidget {
    Q_OBJECT
public:
    explicit RoundedFrame(QWidget* parent = nullptr);
    RoundedFrame(qreal radius, const QColor& fill, const QColor& stroke, QWidget* parent = nullptr);

    qreal radius() const { return m_radius; }
    QColor fill() const { return m_fill; }
    QColor stroke() const { return m_stroke; }
    void setRadius(qreal radius);
    void setFill(const QColor& fill);
    void setStroke(const QColor& stroke);
    // `outset` grows the clip beyond the shape (half a pixel keeps an
    // antialiased edge drawn over the children whole).
    void setClipped(bool clipped, qreal outset = 0);
    // The clip of a rounded rectangle, `outset` beyond it.
    static QRegion roundedRegion(const QRect& rect, qreal radius, qreal outset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMask();

    qreal m_radius = 8;
    QColor m_fill;
    QColor m_stroke;
    bool m_clipped = false;
    qreal m_outset = 0;
};
