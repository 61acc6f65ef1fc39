#pragma once

#include <QAbstractButton>

#include <functional>

// The on/off switch of the database tabs: a 36 × 20 capsule (ok colour when
// on, the strong border colour when off) with a white 14 px knob. It shows
// the state its owner gives (setOn) and never changes it itself: a click, the
// keyboard or the accessibility Toggle action calls `action` once. Disabled,
// it ignores presses and draws at half opacity. It has no text: its owner
// names it for screen readers (setAccessibleName) after the label beside it.
class DBSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 36;
    static constexpr int trackHeight = 20;

    explicit DBSwitch(bool on = false, bool disabled = false, std::function<void()> action = {},
                      QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    void setOn(bool on);
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    QSize sizeHint() const override { return {trackWidth, trackHeight}; }

signals:
    void pressedToChange();

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onToggled(bool checked);
    void request();

    std::function<void()> m_action;
    bool m_ownerSets = false;
};
