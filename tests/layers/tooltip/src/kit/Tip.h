#pragma once
// The kit itself is left alone: it is where the one helper lives.
#include <QWidget>
inline QString plainTip(const QString& text) { return text; }
inline void kitTip(QWidget* w, const QString& text) { w->setToolTip(text); }
