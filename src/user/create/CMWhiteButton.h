#pragma once

#include "kit/controls/HeldButton.h"

#include <QAbstractButton>

// The white call-to-action button: a bold black label (and an optional
// symbol before it) on white, zinc while pressed, 34 px high and as wide as
// offered; half opacity when disabled.
class CMWhiteButton : public HeldButton {
    Q_OBJECT
public:
    CMWhiteButton(const QString& text, const QString& symbol = QString(), QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_symbol;
};
