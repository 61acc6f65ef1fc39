#pragma once

#include <QWidget>

// The Mesh pane's bordered box: Theme.surface in a rounded rectangle of
// radius 8 with a 1 px Theme.border edge, for its notices and rows.
class MeshBox : public QWidget {
    Q_OBJECT
public:
    explicit MeshBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
