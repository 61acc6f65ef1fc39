#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QPainter;

// A small on/off switch. It shows the state it is given; flipping it only
// asks for the other state (setRequested(), and the callback) and changes
// nothing until the owner sets the new state. A click, the keyboard and the
// accessibility Toggle action (which checks the button directly) all go
// through that one request.
//
// Looks: Page, the page kit's 26 × 15 switch in the brand colour; Database,
// the database tabs' 36 × 20 capsule in the ok colour with a focus ring
// inside its edge; Panel, the people panels' 34 × 19 switch in the brand
// colour with a dark knob when on and the focus on its edge.
class PGSwitch : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { Page, Database, Panel };

    static constexpr int trackWidth = 26;
    static constexpr int trackHeight = 15;

    explicit PGSwitch(bool on = false, bool disabled = false, std::function<void(bool)> set = {},
                      QWidget* parent = nullptr);
    PGSwitch(Look look, bool on, bool disabled, std::function<void(bool)> set, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    bool isOn() const { return isChecked(); }
    // The owner's state; the only way the switch changes what it shows.
    void setOn(bool on);
    // The track's colour when on (the look's colour unless set).
    void setOnColor(const QColor& color);

    QSize sizeHint() const override;

    // Draws a switch of `look` into `rect` (its track's size) as the widget
    // draws itself: for lists that paint their rows.
    static void paint(QPainter& p, const QRectF& rect, bool on, bool enabled, Look look = Look::Page,
                      bool down = false, bool focused = false, const QColor& onColor = {});

signals:
    void setRequested(bool on);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void request(bool wanted);
    void onToggled(bool checked);

    Look m_look = Look::Page;
    std::function<void(bool)> m_set;
    bool m_ownerSets = false;
    QColor m_onColor;
};
