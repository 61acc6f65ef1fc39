#pragma once

#include <QWidget>

// A 16 px radio mark: a white ring with a white dot when on, a zinc ring when off.
class QPainter;

class CMRadio : public QWidget {
    Q_OBJECT
public:
    explicit CMRadio(bool on = false, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return m_on; }
    // The mark painted with its top left corner at `at`.
    static void paint(QPainter& p, QPointF at, bool on);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_on;
};
