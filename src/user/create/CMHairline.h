#pragma once

#include <QWidget>

// A 1 px line of white at 5 % opacity, as wide as offered.
class CMHairline : public QWidget {
    Q_OBJECT
public:
    explicit CMHairline(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};
