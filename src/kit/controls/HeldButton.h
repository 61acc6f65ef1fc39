#pragma once

#include <QAbstractButton>

// A button that holds the slice of its text (ShownText::held: the first and
// the last thousand characters, the cut marked "…"): QAbstractButton lays
// out, measures and reads aloud the whole of what setText is handed, and a
// server's name of megabytes on a button held the window for seconds. Every
// button of the kit and of the areas that shows a text derives from it, so
// its setText, in the constructor or after, is the held one (the layer check
// refuses a setText of a whole text on a button that is not one of these).
class HeldButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HeldButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}

    // QAbstractButton::setText of the slice of `text` the button holds.
    void setText(const QString& text);
};
