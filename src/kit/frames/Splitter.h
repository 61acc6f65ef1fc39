#pragma once

#include <QSplitter>

// A splitter whose handles are hairlines: each handle filled with the border
// colour, as wide as the handle width (1 px unless set otherwise).
class Splitter : public QSplitter {
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
