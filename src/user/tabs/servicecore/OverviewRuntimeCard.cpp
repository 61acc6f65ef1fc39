/*
 * Stacks a response chart above a thin rule and two equal resource columns. The constructor builds
 * the whole card without data; show() then pulls the uptime checks and the ready-made CPU and
 * memory readings from the model and hands them to the children. The card stores no readings of
 * its own.
 */
#include "user/tabs/servicecore/OverviewRuntimeCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/OverviewResource.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/frames/PGHeading.h"
#include "core/servicecore/SCOverviewModel.h"
#include "user/tabs/servicecore/SCResponseChart.h"

#include <QFrame>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

namespace {
// A one-pixel frame with a themed background serves as the divider; the parent passed in owns it.
QWidget* runtimeRule(QWidget* parent)
{
    auto* r = new QFrame(parent);
    r->setFixedHeight(1);
    Theme::setBackground(r, Theme::border());
    return r;
}
} // namespace

OverviewRuntimeCard::OverviewRuntimeCard(QWidget* parent)
    : Card(std::nullopt, 14, parent), m_chart(new SCResponseChart(this)),
      m_cpu(new OverviewResource(QStringLiteral("CPU"), SC::violet(), this)),
      m_mem(new OverviewResource(QStringLiteral("Memory"), SC::cyan(), this))
{
    auto* head = new QHBoxLayout;
    head->addWidget(new PGHeading(QStringLiteral("Runtime Overview"), QStringLiteral("waveform.path.ecg"), Theme::ok(),
                                  std::nullopt, this));
    head->addStretch(1);
    auto* last = new Label(QStringLiteral("Last 24 hours"), this);
    last->setFont(PGFont::system(11));
    Theme::setTextColor(last, Theme::faint());
    head->addWidget(last);
    body()->addLayout(head);
    body()->addWidget(m_chart);
    body()->addWidget(runtimeRule(this));
    auto* cols = new QHBoxLayout;
    cols->setSpacing(20);
    // Equal stretch factors keep both columns the same width whatever their texts, and top
    // alignment keeps their captions level.
    cols->addWidget(m_cpu, 1, Qt::AlignTop);
    cols->addWidget(m_mem, 1, Qt::AlignTop);
    body()->addLayout(cols);
}

void OverviewRuntimeCard::show(const SCOverviewModel& m)
{
    // Missing uptime and uptime without checks both end as an empty list, so the chart is always
    // set and does not keep checks from an earlier model.
    m_chart->setChecks(m.uptime ? m.uptime->checks.value_or(QList<SCUptime::Check>{}) : QList<SCUptime::Check>{});
    m_cpu->show(m.cpuValue(), m.cpuSub(), m.cpuBar(), m.cpuSpark());
    m_mem->show(m.memValue(), m.memSub(), m.memBar(), m.memSpark());
}
