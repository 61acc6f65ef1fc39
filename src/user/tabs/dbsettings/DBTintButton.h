#pragma once

#include "kit/controls/HeldButton.h"

#include <QAbstractButton>
#include <QColor>

// A plain button drawn in a tone of its own: the label at 12 px medium in
// `text`, 10 px of inset across, 26 px high, on `fill` in a 6 px rounded
// rectangle with a 1 px `stroke` border. The danger zone's "Delete" and
// "Confirm Delete" are these.
class DBTintButton : public HeldButton {
    Q_OBJECT
public:
    explicit DBTintButton(const QString& text, QWidget* parent = nullptr);

    void setColors(const QColor& text, const QColor& fill, const QColor& stroke);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_text;
    QColor m_fill;
    QColor m_stroke;
};
