#pragma once

#include <QAbstractButton>

class QBoxLayout;

// A plain button whose whole area is clickable and whose label is any row
// of widgets (laid out in body()): no chrome, a focus ring for the keyboard,
// Space or Return to press. Its children never take the mouse. The
// accessible name is the button's text (setText), which it does not draw.
class MonitoringRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MonitoringRowButton(QBoxLayout* body, QWidget* parent = nullptr);

    QBoxLayout* body() const { return m_body; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void childEvent(QChildEvent* e) override;

private:
    QBoxLayout* m_body;
};
