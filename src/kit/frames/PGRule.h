#pragma once

#include <QWidget>

// A 1 px horizontal divider across the full width.
class PGRule : public QWidget {
    Q_OBJECT
public:
    explicit PGRule(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
