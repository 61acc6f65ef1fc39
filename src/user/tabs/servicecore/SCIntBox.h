#pragma once

#include <QtGlobal>

// A number wrapped so an item-driven sheet can be opened for it; its
// identity is the value.
struct SCIntBox {
    qint64 value = 0;
    qint64 id() const { return value; }
    bool operator==(const SCIntBox&) const = default;
};
