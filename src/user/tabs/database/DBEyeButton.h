#pragma once

#include <QAbstractButton>

// The reveal button of a secret value: the symbol "eye" with the tooltip
// "Reveal" while hidden, "eye.slash" with "Hide" while revealed, muted, in a
// 20 × 20 frame. A press asks for the other state (toggled signal of the
// owner's choice): the owner calls setRevealed().
class DBEyeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DBEyeButton(QWidget* parent = nullptr);

    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_revealed = false;
};
