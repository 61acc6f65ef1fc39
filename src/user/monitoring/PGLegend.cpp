/*
 * Lays out one row of colour swatches and labels from a list fixed at construction.
 */
#include "user/monitoring/PGLegend.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
class Swatch : public QWidget {
public:
    Swatch(const QColor& c, QWidget* parent) : QWidget(parent), m_color(c) { setFixedSize(12, 2); }

protected:
    // The painter is a temporary, so painting ends with this statement.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};
} // namespace

PGLegend::PGLegend(const QList<Item>& items, QWidget* parent) : QWidget(parent), m_items(items)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const Item& item : items) {
        auto* entry = new QHBoxLayout;
        entry->setSpacing(5);
        // The opacity is blended into the colour here, so Swatch needs no notion of dashed series.
        entry->addWidget(new Swatch(Theme::alpha(item.color, swatchOpacity(item)), this), 0, Qt::AlignVCenter);
        entry->addWidget(Label::plain(item.label, PGFont::system(11), Theme::muted(), this), 0, Qt::AlignVCenter);
        row->addLayout(entry);
    }
    // Takes the spare width, keeping the entries packed at the start of the row.
    row->addStretch(1);
}
