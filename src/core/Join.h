#pragma once

#include "core/Result.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Requests started together whose results are applied in the order the parts
// were added, never in the order the replies came. make(): each part keeps
// its result until every part has answered; then all are applied and `then`
// runs once. inOrder(): each part is applied as soon as it and every part
// before it have answered, `progress` runs after each turn that applied any,
// and `then` after the last. Parts are added in the turn that makes the join (a reply
// always arrives on a later turn). The join lives as long as the handlers of
// its parts: when their owner goes away, nothing is applied and `then` never
// runs.
//
//     auto join = Join::make([this, done] { redraw(); done(); });
//     api.get<SCMetrics>(metricsPath, owner, join->part<SCMetrics>([this](const Result<SCMetrics>& r) {
//         m_metrics = r.ok() ? std::optional(r.value()) : std::nullopt;
//     }));
//     api.get<SCUsage>(usagePath, owner, join->part<SCUsage>([this](const Result<SCUsage>& r) { ... }));
class Join : public std::enable_shared_from_this<Join> {
public:
    static std::shared_ptr<Join> make(std::function<void()> then = {})
    {
        auto join = std::shared_ptr<Join>(new Join);
        join->m_then = std::move(then);
        return join;
    }
    static std::shared_ptr<Join> inOrder(std::function<void()> progress, std::function<void()> then = {})
    {
        auto join = make(std::move(then));
        join->m_asReady = true;
        join->m_progress = std::move(progress);
        return join;
    }

    // The handler of one more part: `apply(const Result<T>&)` runs with the
    // others once all have answered. A second answer of the same part is
    // ignored.
    template <class T, class Apply>
    std::function<void(const Result<T>&)> part(Apply apply)
    {
        const std::size_t index = m_parts.size();
        m_parts.emplace_back();
        m_arrivedAt.push_back(false);
        return [self = shared_from_this(), index, apply = std::move(apply)](const Result<T>& r) {
            self->arrive(index, [apply, r] { apply(r); });
        };
    }

    std::size_t parts() const { return m_parts.size(); }

private:
    Join() = default;

    void arrive(std::size_t index, std::function<void()> apply)
    {
        if (index >= m_parts.size() || m_arrivedAt[index] || m_done)
            return;
        m_arrivedAt[index] = true;
        m_parts[index] = std::move(apply);
        const std::size_t from = m_next;
        if (m_asReady) {
            while (m_next < m_parts.size() && m_arrivedAt[m_next])
                ++m_next;
        } else if (++m_arrived == m_parts.size()) {
            m_next = m_parts.size();
        }
        if (m_next == from)
            return;
        const bool last = m_next == m_parts.size();
        m_done = last;
        // Keep what runs: an applied part may end the last reference to the join.
        auto self = shared_from_this();
        for (std::size_t i = from; i < m_next; ++i) {
            const std::function<void()> run = std::move(m_parts[i]);
            run();
        }
        if (m_progress)
            m_progress();
        if (last && m_then)
            m_then();
    }

    std::vector<std::function<void()>> m_parts;
    std::vector<bool> m_arrivedAt;
    std::size_t m_arrived = 0;
    std::size_t m_next = 0; // the parts before it are applied
    bool m_done = false;
    bool m_asReady = false;
    std::function<void()> m_progress;
    std::function<void()> m_then;
};
