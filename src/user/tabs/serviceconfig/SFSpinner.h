#pragma once

#include <QWidget>

// A small spinner centred across the full width with 24 px above and below.
class SFSpinner : public QWidget {
    Q_OBJECT
public:
    explicit SFSpinner(QWidget* parent = nullptr);
};
