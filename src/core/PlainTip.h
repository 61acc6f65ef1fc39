#pragma once

#include <QString>

// The one way to give a tooltip its text, for a widget's setToolTip, an item
// model's Qt::ToolTipRole and QToolTip::showText alike (widgets include it
// through kit/feedback/PlainTip.h).
//
// Qt shows a tooltip as rich text whenever Qt::mightBeRichText says its text
// could be markup: a name from the server such as <img src="/dev/zero"> would
// then be parsed, its links made live and its images loaded. plainTip returns
// text that Qt would show as written unchanged (so it still reads the same as
// an accessible name), and anything else escaped inside a paragraph that keeps
// spaces and line breaks, so that it shows literally too. Apply it once, where
// the text becomes a tooltip: its own result looks like markup. A text of
// megabytes shows its start (Text::shownLinesSlice), as every shown text does.
QString plainTip(const QString& text);
