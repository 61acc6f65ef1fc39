#pragma once

#include "kit/controls/PGButton.h"
#include "kit/controls/PGButtonBody.h"

#include <QRectF>
#include <QSize>

#include <functional>

class QAbstractButton;
class QPainter;

// A button look chosen at run time: either the look of a PGButton kind, or the
// plain look (the label alone, at 60 % opacity while pressed).
class PGAnyButtonStyle {
public:
    struct Configuration {
        QRectF rect;
        bool pressed = false;
        bool enabled = true;
        PGButtonBody::Label label; // receives an invalid colour from the plain look
    };
    using Make = std::function<void(QPainter&, const Configuration&)>;
    using Measure = std::function<QSize(QSize label)>;

    PGAnyButtonStyle(Make make, Measure measure);

    static PGAnyButtonStyle from(PGButton::Kind kind);
    static PGAnyButtonStyle plain();

    static constexpr qreal plainPressedOpacity = 0.6;

    void draw(QPainter& painter, const Configuration& configuration) const;
    // The control's size around a label of that size.
    QSize sizeFor(QSize label) const;

    // Draws `button` (its icon and text as the label) in this look from now
    // on, in place of the button's own painting.
    void apply(QAbstractButton* button) const;

private:
    Make m_make;
    Measure m_measure;
};
