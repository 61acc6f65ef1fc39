/*
 * Shows a tinted warning with a text taken from the overview model when the service is saturated,
 * and takes no space otherwise. The widget is built once and show() toggles it, so it must be
 * called after each model change. Its optional button leads to the settings tab through the `open`
 * callback.
 */
#include "user/tabs/servicecore/OverviewCpuNotice.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/controls/PGMiniButton.h"
#include "core/servicecore/SCOverviewModel.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

OverviewCpuNotice::OverviewCpuNotice(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent) : QWidget(parent), m_text(new Label(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* sym = new PGSymbol(QStringLiteral("gauge.with.dots.needle.67percent"), Theme::warn(), 14, this);
    row->addWidget(sym, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    auto* title = new Label(QStringLiteral("This service is at its CPU limit"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PGFont::system(12.5, QFont::Medium));
    Theme::setTextColor(title, Theme::text());
    col->addWidget(title);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(PGFont::system(11.5));
    Theme::setTextColor(m_text, Theme::alpha(Theme::warn(), 0.75));
    col->addWidget(m_text);
    row->addLayout(col, 1);
    if (SC::has(ctx, DrawerTab::settings)) {
        m_add = new PGMiniButton(QStringLiteral("Add CPU"), Theme::warn(), QString(), this);
        connect(m_add, &QAbstractButton::clicked, this, [open] { open(DrawerTab::settings); });
        row->addWidget(m_add, 0, Qt::AlignTop);
    }
    // Hidden until show() finds a saturation moment, so nothing flashes up before the first data
    // arrives.
    setVisible(false);
}

// Hides QWidget's show() without arguments, so code holding this type shows the widget through
// setVisible(). When there is no moment the old text stays in place, unseen.
void OverviewCpuNotice::show(const SCOverviewModel& m, const TabContext& ctx)
{
    const auto since = m.saturatedSince(ctx.node);
    setVisible(since.has_value());
    if (since)
        m_text->setText(m.cpuNoticeText(*since));
}

QString OverviewCpuNotice::text() const { return m_text->text(); }

// Runs before the child widgets paint, so the tint lies beneath the symbol and the labels.
void OverviewCpuNotice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawTinted(p, rect(), 8, Theme::warn(), 0.06, 0.22);
}
