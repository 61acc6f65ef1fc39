#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// The legend above a line chart: per entry a 12 x 2 swatch in the series'
// colour (at 60 % for a dashed series) and its label, in one row.
class PGLegend : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString label;
        QColor color;
        bool dashed = false;
    };
    explicit PGLegend(const QList<Item>& items, QWidget* parent = nullptr);

    const QList<Item>& items() const { return m_items; }
    // The swatch opacity of an entry.
    static double swatchOpacity(const Item& item) { return item.dashed ? 0.6 : 1.0; }

private:
    QList<Item> m_items;
};
