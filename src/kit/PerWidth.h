#pragma once

#include <memory>

// What a painted row lays out for a width (where each part stands, its texts
// measured and elided), kept for the last width asked: its height, its parts
// and its paint ask for the same width over and over. The copies of a row
// share what was laid out.
template <class T>
class PerWidth {
public:
    // The layout for `width`, made by `layOut()` when it is not the one kept.
    template <class F>
    const T& at(int width, F&& layOut) const
    {
        if (!m_value || m_width != width) {
            m_value = std::make_shared<const T>(layOut());
            m_width = width;
        }
        return *m_value;
    }
    // The next ask lays out afresh (what the layout shows has changed).
    void clear() { m_value.reset(); }

private:
    mutable std::shared_ptr<const T> m_value;
    mutable int m_width = -1;
};
