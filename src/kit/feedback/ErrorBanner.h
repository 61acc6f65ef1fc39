#pragma once

#include "kit/feedback/PGBanner.h"

// The error banner of a page: the kit's banner in its Error look, a warning
// symbol and the message (plain text, wrapped) on a faint tint of the bad
// tone, radius 8.
class ErrorBanner : public PGBanner {
    Q_OBJECT
public:
    explicit ErrorBanner(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const;
    Label* label() const { return textLabel(); }
};
