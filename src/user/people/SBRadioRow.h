#pragma once

#include <QAbstractButton>

class Label;

// A selectable row of the invite panel's role choice: a radio circle, the
// title and a wrapping hint. It shows `on` as told; a click emits clicked().
class SBRadioRow : public QAbstractButton {
    Q_OBJECT
public:
    SBRadioRow(const QString& title, const QString& hint, bool on, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QString title() const { return m_titleText; }
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void nextCheckState() override {} // the panel sets the row that is on
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    void restyle();

    QString m_titleText;
    Label* m_title;
    Label* m_hint;
    bool m_on;
    bool m_hover = false;
};
