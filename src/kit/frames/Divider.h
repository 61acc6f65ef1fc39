#pragma once

#include <QColor>
#include <QWidget>

// The one divider: a 1 px line of one colour, across the width (horizontal)
// or the height (vertical) of its place. PGRule is the page kit's divider in
// the border colour.
class Divider : public QWidget {
    Q_OBJECT
public:
    // The panels' faint line: white at 6 %.
    static QColor faintLine();

    explicit Divider(const QColor& color, QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    const QColor& color() const { return m_color; }
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
