#pragma once

class QLayout;
class QWidget;

// Puts `fresh` where `old` stands in `layout` and lets `old` go: the layout
// item that held it is freed, `old` is hidden at once (a widget out of its
// layout is still drawn until it is deleted) and deleted on the next turn of
// the event loop, so a signal of `old` that led here may still return into
// it. With no layout, or `old` not in it, `fresh` is left unplaced and `old`
// still goes. `fresh` takes over `old`'s parent when placed.
void swapWidget(QLayout* layout, QWidget* old, QWidget* fresh);
