#pragma once

#include <QAbstractButton>

// A small on/off switch that shows what it is told: a click emits clicked()
// and the owner decides whether `on` changes. Disabled, it is drawn at 50 %
// opacity and ignores clicks.
class SBSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit SBSwitch(bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override { return {34, 19}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_on;
};
