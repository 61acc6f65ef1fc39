#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A small on/off switch in the brand colour. It shows the state it is given;
// flipping it only asks for the other state (setRequested(), and the callback)
// and changes nothing until the owner sets the new state. A click, the
// keyboard and the accessibility Toggle action (which checks the button
// directly) all go through that one request.
class PGSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 26;
    static constexpr int trackHeight = 15;

    explicit PGSwitch(bool on = false, bool disabled = false, std::function<void(bool)> set = {},
                      QWidget* parent = nullptr);

    bool isOn() const { return isChecked(); }
    // The owner's state; the only way the switch changes what it shows.
    void setOn(bool on);
    // The track's colour when on (the brand colour unless set).
    void setOnColor(const QColor& color);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }

signals:
    void setRequested(bool on);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void request(bool wanted);
    void onToggled(bool checked);

    std::function<void(bool)> m_set;
    bool m_ownerSets = false;
    QColor m_onColor;
};
