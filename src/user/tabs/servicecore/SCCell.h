#pragma once

#include <QWidget>

class QVBoxLayout;

// A cell of a grid inside an SCGroup: its content padded on every edge,
// filling the slot with top-leading alignment, on the surface colour.
class SCCell : public QWidget {
    Q_OBJECT
public:
    explicit SCCell(int padding, QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    void addWidget(QWidget* w);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVBoxLayout* m_column;
};

// Wraps `content` in a cell with `padding`.
SCCell* scCell(QWidget* content, int padding);
