#pragma once
// The kit itself is left alone: it is where the looks that need a sheet live.
#include <QWidget>
inline void bareLook(QWidget* w) { w->setStyleSheet(QStringLiteral("QLineEdit { border: none; }")); }
