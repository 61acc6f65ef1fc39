#pragma once

#include "kit/ThemeGreys.h"

#include <QLineEdit>

// The one-line text field of the database tabs: 12 px text (monospaced when
// `mono`) in the text colour, 8 px of inset across, 28 px high, on the input
// fill #0D0D0D in a 6 px rounded rectangle with a 1 px border. The
// placeholder names the field for screen readers.
class DBInput : public QLineEdit {
    Q_OBJECT
public:
    // The fill behind the database tabs' inputs and raw text (sRGB 13/255).
    static QColor fill() { return Theme::grey(Theme::Grey::g13); }
    static constexpr int height = 28;

    explicit DBInput(bool mono = false, const QString& placeholder = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, height}; }
};
