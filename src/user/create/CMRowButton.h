#pragma once

#include <QAbstractButton>

class QHBoxLayout;

// A selectable row of the menu's pages: its content (laid out in content())
// spans the full width, the whole rounded rectangle takes clicks. White fill
// at 10 % when selected, else 8 % pressed / 5 % hovered while enabled; a 1 px
// border at 20 % when selected, else 5 % hovered while enabled; drawn at half
// opacity when disabled. Space activates it like a click.
class CMRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CMRowButton(double radius, QWidget* parent = nullptr);

    QHBoxLayout* content() const { return m_row; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // One of a choice of rows (it shows a radio mark): read as a radio
    // button, checked while selected. Its owner still decides the selection.
    void setRadio();

    // The look for a state, as fill and border opacities of white.
    struct Look {
        double fill;
        double border;
        double opacity;
    };
    static Look look(bool selected, bool hover, bool pressed, bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

protected:
    void nextCheckState() override {} // selected by its owner only
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void childEvent(QChildEvent* e) override;

private:
    void syncOpacity();

    double m_radius;
    bool m_selected = false;
    QHBoxLayout* m_row;
};
