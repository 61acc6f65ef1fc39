#pragma once

#include <QColor>
#include <QWidget>

// A filled circle of one colour, `side` px across (status marks, a private
// repository's mark, the live dot of the activity feed).
class ColorDot : public QWidget {
    Q_OBJECT
public:
    ColorDot(int side, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
