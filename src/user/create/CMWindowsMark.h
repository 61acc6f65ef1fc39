#pragma once

#include <QWidget>

// The four-pane mark that stands for Windows, centred in a `size` square.
class CMWindowsMark : public QWidget {
    Q_OBJECT
public:
    explicit CMWindowsMark(int size, QWidget* parent = nullptr);

    // The four panes, in the mark's own coordinates.
    static QList<QRectF> panes(double size);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_size;
};
