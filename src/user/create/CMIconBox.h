#pragma once

#include <QColor>
#include <QWidget>

// A symbol in a rounded tile: the symbol at 42 % of the tile's side in
// `tint`, over `fill` (or the tint at 10 % when none), with a soft shadow.
class QPainter;

class CMIconBox : public QWidget {
    Q_OBJECT
public:
    CMIconBox(const QString& symbol, const QColor& tint, int size, const QColor& fill = QColor(),
              QWidget* parent = nullptr);

    // A 1 px line drawn inside the tile's edge (none by default).
    void setOutline(const QColor& color);
    QString symbol() const { return m_symbol; }
    // The point size the symbol is drawn at.
    double symbolSize() const { return m_size * 0.42; }
    QColor background() const;

    // The tile painted into `rect` by a list that paints its rows (its
    // shadow a soft painted edge).
    static void paint(QPainter& p, const QRect& rect, const QString& symbol, const QColor& tint, const QColor& fill,
                      const QColor& outline, qreal dpr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_symbol;
    QColor m_tint;
    int m_size;
    QColor m_fill;
    QColor m_outline;
};
