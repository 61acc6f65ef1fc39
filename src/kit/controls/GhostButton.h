#pragma once

#include "kit/controls/HeldButton.h"

// The secondary button: medium 12 px label on the raised colour with a
// hairline border, 26 px high, radius 6; the fill fades to 60 % while
// pressed. An icon, when set, sits before the label (or alone); an icon-only
// button is named for screen readers by its tooltip unless it has a name.
class GhostButton : public HeldButton {
    Q_OBJECT
public:
    explicit GhostButton(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_nameFromTip; // the accessible name last taken from the tooltip
};
