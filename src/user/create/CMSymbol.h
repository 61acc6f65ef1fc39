#pragma once

#include <QColor>
#include "kit/controls/Label.h"

// A symbol drawn as text of `points` would be, in one colour, as a label
// (so it lines up in rows of text).
class CMSymbol : public Label {
    Q_OBJECT
public:
    CMSymbol(const QString& symbol, const QColor& color, double points, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QString symbol() const { return m_symbol; }

private:
    void render();

    QString m_symbol;
    QColor m_color;
    double m_points;
};
