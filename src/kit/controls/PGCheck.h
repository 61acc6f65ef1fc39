#pragma once

#include "kit/controls/HeldButton.h"

#include <functional>

// A check box with a wrapping label. It shows the state it is given; a click
// asks for the opposite (setRequested(), and the callback). Disabled, the
// whole control is drawn at 40 % opacity and ignores clicks.
class PGCheck : public HeldButton {
    Q_OBJECT
public:
    PGCheck(bool checked, bool disabled, const QString& label, std::function<void(bool)> set = {},
            QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void setRequested(bool checked);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect(int width) const;

    QString m_label;
    std::function<void(bool)> m_set;
};
