#pragma once

#include "kit/controls/PGCopyButton.h"

// The database tabs' copy button: the kit's copy button in its Database look
// (the muted copy symbol and, when given, a title at 11 px). For 1.5 s after a
// press it shows a check mark in the ok colour; a second press within that
// time does not extend it. Tooltip "Copy".
class DBCopyButton : public PGCopyButton {
    Q_OBJECT
public:
    static constexpr int copiedMs = doneMs;

    explicit DBCopyButton(const QString& value, const std::optional<QString>& title = std::nullopt,
                          QWidget* parent = nullptr);

    bool isCopied() const { return isDone(); }
};
