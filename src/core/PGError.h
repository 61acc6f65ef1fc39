#pragma once

#include "core/APIError.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The error of the account-level pages: a reply outside 200..299 judged by
// PG::data, or a 2xx body that PG::decode could not read (status 0).
struct PGError {
    int status = 0;
    std::optional<QString> code; // the reply's "code" when it is a text
    QString message;             // the text to show; may be empty
    QByteArray body;             // the raw reply body; empty for a decoding failure

    QString text() const { return message; } // unchanged, also when empty
    bool operator==(const PGError&) const = default;
};

// Any failure the page kit reports: the client's own error (transport,
// cancellation, bad address...), passed through unchanged, a PGError, or a
// local failure such as a file that could not be written.
class PGFailure {
public:
    PGFailure(APIError e) : m_v(std::move(e)) {}
    PGFailure(PGError e) : m_v(std::move(e)) {}
    static PGFailure local(const QString& text) { return PGFailure(Local{text}); }

    const PGError* pgError() const { return std::get_if<PGError>(&m_v); }
    const APIError* apiError() const { return std::get_if<APIError>(&m_v); }
    bool isPGError() const { return pgError() != nullptr; }
    bool isCancelled() const { return apiError() && apiError()->isCancelled(); }

    // The error's own description.
    QString text() const
    {
        if (auto* p = pgError())
            return p->text();
        if (auto* a = apiError())
            return a->text();
        return std::get<Local>(m_v).text;
    }

private:
    struct Local {
        QString text;
    };
    explicit PGFailure(Local l) : m_v(std::move(l)) {}
    std::variant<APIError, PGError, Local> m_v;
};

// The outcome of a page-kit operation: a value or a PGFailure.
template <class T>
class PGResult {
public:
    PGResult(T value) : m_v(std::in_place_index<0>, std::move(value)) {}
    PGResult(PGFailure error) : m_v(std::in_place_index<1>, std::move(error)) {}
    PGResult(PGError error) : m_v(std::in_place_index<1>, PGFailure(std::move(error))) {}
    PGResult(APIError error) : m_v(std::in_place_index<1>, PGFailure(std::move(error))) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_v); }
    T& value() & { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    const T* operator->() const { return &std::get<0>(m_v); }

    const PGFailure& error() const { return std::get<1>(m_v); }
    bool isCancelled() const { return !ok() && error().isCancelled(); }

private:
    std::variant<T, PGFailure> m_v;
};
