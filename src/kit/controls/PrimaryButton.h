#pragma once

#include "kit/controls/HeldButton.h"

// The main action button: black semibold label on the brand colour, 32 px
// high, radius 6; the fill fades to 80 % while pressed. Like the text it
// shows, "&" in the title marks a mnemonic ("&&" for a literal ampersand).
class PrimaryButton : public HeldButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
};
