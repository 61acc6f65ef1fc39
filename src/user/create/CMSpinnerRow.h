#pragma once

#include <QWidget>

// A small spinner centred across the full width, 22 px of room above and
// below: what a page shows in place of a list that is still loading.
class CMSpinnerRow : public QWidget {
    Q_OBJECT
public:
    explicit CMSpinnerRow(QWidget* parent = nullptr);
};
