#pragma once

#include <QAbstractButton>

// The page header's Back: an arrow in a 28 px square that lights up under
// the pointer. Tooltip and accessible name "Back".
class CMBackButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CMBackButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};
