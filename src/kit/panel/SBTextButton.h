#pragma once

#include "kit/controls/HeldButton.h"

// The secondary button of a panel or sheet ("Cancel"): muted text that turns
// to the text colour on a faint fill under the pointer. Disabled, it looks
// the same but ignores clicks.
class SBTextButton : public HeldButton {
    Q_OBJECT
public:
    explicit SBTextButton(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool isDisabled() const { return !isEnabled(); }
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString m_title;
    bool m_hover = false;
};
