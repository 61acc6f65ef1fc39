#pragma once

#include <QWidget>

class QHBoxLayout;

// A list row: its content side by side (10 px apart, 7 px above and below)
// over a hairline rule across the full width.
class Row : public QWidget {
    Q_OBJECT
public:
    explicit Row(QWidget* parent = nullptr);

    QHBoxLayout* line() const { return m_line; }
    void addWidget(QWidget* w, int stretch = 0);
    void addStretch(int stretch = 1);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QHBoxLayout* m_line;
};
