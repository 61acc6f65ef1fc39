#pragma once

class QLineEdit;

// The field look of the core tabs: plain, 12 px (monospaced with `mono`),
// 28 px high, 8 px of padding across, on the canvas colour with a hairline
// border and radius 6.
void scField(QLineEdit* field, bool mono);
