#pragma once

#include "kit/frames/RoundedFrame.h"

class QVBoxLayout;

// The card of the database tabs: its content stacked without spacing, as
// wide as its place, on the surface colour in an 8 px rounded rectangle with
// a 1 px border. The content brings its own insets.
class DBBox : public RoundedFrame {
    Q_OBJECT
public:
    explicit DBBox(QWidget* parent = nullptr);
    void addWidget(QWidget* w);
    QVBoxLayout* column() const { return m_column; }

private:
    QVBoxLayout* m_column;
};
