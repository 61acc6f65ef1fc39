#pragma once

#include <QString>

// One API path (it begins with "/" and may carry an escaped query), as the
// request builders take it: API, RawRequest, Loader and SseConnection accept
// an ApiPath, never a string, so a path cannot be written at a call site. Only
// the path builders under core/paths/ make one (fromText; scripts/check-layers
// refuses it anywhere else in src/), from fixed text and API::seg of each
// value. Its text reads as a QString wherever text is wanted (an error's
// wording, a comparison).
class ApiPath {
public:
    // No path yet (empty text), for members set later.
    ApiPath() = default;

    // The path whose text is `text`, taken as it is. For core/paths/ and tests.
    static ApiPath fromText(QString text) { return ApiPath(std::move(text)); }

    const QString& text() const { return m_text; }
    operator const QString&() const { return m_text; }

    friend bool operator==(const ApiPath& a, const ApiPath& b) { return a.m_text == b.m_text; }
    friend bool operator==(const ApiPath& a, const QString& b) { return a.m_text == b; }

private:
    explicit ApiPath(QString text) : m_text(std::move(text)) {}

    QString m_text;
};
