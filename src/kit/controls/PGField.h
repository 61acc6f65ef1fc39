#pragma once

class QLineEdit;

// The look of the account-level pages' text and password fields: plain,
// 11.5 px monospaced or 12.5 px system text, 9 px of inner margin left and
// right, a fixed height, the canvas fill with 6 px corners and a hairline
// border.
namespace PGField {
void apply(QLineEdit* edit, bool mono = false, int height = 32);
// The compact configuration of the service tabs: 12 px (monospaced with
// `mono`), 28 px high, 8 px of padding across, no frame; a field without an
// accessible name is named by its placeholder.
void compact(QLineEdit* edit, bool mono);
} // namespace PGField
