/*
 * Holds either a T or an APIError in one variant, whose index tells which. Callers test ok()
 * first: value(), -> and error() throw std::bad_variant_access when the other alternative is held.
 */
#pragma once

#include "core/APIError.h"

#include <utility>
#include <variant>

// The outcome of a request: a value or the error the user will read.
template <class T>
class Result {
public:
    Result(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    Result(APIError error) : m_v(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_v); }
    T& value() & { return std::get<0>(m_v); }
    // Chosen for a temporary or moved-from-here result, so a large or move-only value is taken out
    // without a copy.
    T&& value() && { return std::get<0>(std::move(m_v)); }
    const T* operator->() const { return &std::get<0>(m_v); }

    const APIError& error() const { return std::get<1>(m_v); }
    bool isCancelled() const { return !ok() && error().isCancelled(); }

private:
    std::variant<T, APIError> m_v;
};
