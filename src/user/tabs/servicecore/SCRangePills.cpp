/*
 * Feeds the history ranges to the segmented control, with the hours as the option's value, so the
 * control's value is already the number callers need.
 */
#include "user/tabs/servicecore/SCRangePills.h"

namespace {
QList<PGSegmented::Option> options()
{
    QList<PGSegmented::Option> out;
    for (const auto& [label, hours] : SCRangePills::ranges())
        out.append({hours, label});
    return out;
}
} // namespace

const QList<QPair<QString, int>>& SCRangePills::ranges()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<QPair<QString, int>> r{{QStringLiteral("24h"), 24}, {QStringLiteral("7d"), 168},
                                              {QStringLiteral("30d"), 720}};
    return r;
}

SCRangePills::SCRangePills(int hours, QWidget* parent)
    : PGSegmented(options(), hours, Look::Small, Selects::Itself, parent)
{
}
