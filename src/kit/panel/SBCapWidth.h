#pragma once

#include <QRect>
#include <QSize>

#include <algorithm>
#include <functional>
#include <optional>

// A width cap for one child: the child is offered at most `max` pixels of
// width (exactly `max` when the width is left open) and the proposed height
// unchanged; its answer is the size. Further children are ignored.
class SBCapWidth {
public:
    // Answers the child's size for a proposal (none = unspecified).
    using Child = std::function<QSize(std::optional<int> width, std::optional<int> height)>;

    explicit SBCapWidth(int max) : m_max(max) {}
    int max() const { return m_max; }

    // The width the child is offered for a proposed width.
    int offer(std::optional<int> proposedWidth) const { return proposedWidth ? std::min(m_max, *proposedWidth) : m_max; }

    // The layout's size: zero without a child, else the child's answer.
    QSize size(std::optional<int> proposedWidth, std::optional<int> proposedHeight, const Child& child) const
    {
        if (!child)
            return {0, 0};
        return child(offer(proposedWidth), proposedHeight);
    }

    // Where the child goes: at the top-leading corner of the bounds, offered their full size.
    static QRect place(const QRect& bounds) { return bounds; }

private:
    int m_max;
};
