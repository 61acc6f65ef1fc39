/*
 * Lays out one metric as a caption with a sparkline, a large value, a small second line and a bar.
 * The constructor creates the children empty, and show() replaces all four readings together, so
 * they belong to the same sample. The getters read back from the child widgets, which hold the
 * only copy of the state.
 */
#include "user/tabs/servicecore/OverviewResource.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/Meter.h"
#include "user/tabs/servicecore/SCSpark.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

#include <cmath>

OverviewResource::OverviewResource(const QString& label, const QColor& color, QWidget* parent)
    : QWidget(parent), m_value(new Label(this)), m_sub(new Label(this)), m_bar(new Meter(0, color, 5, this)),
      m_spark(new SCSpark({}, color, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* l = new Label(label, this);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PGFont::system(11.5));
    Theme::setTextColor(l, Theme::muted());
    top->addWidget(l, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(m_spark);
    col->addLayout(top);
    QFont vf = PGFont::system(20, QFont::Bold);
    m_value->setFont(vf);
    // Plain text makes the value appear literally, even if it contains characters that look like
    // markup.
    m_value->setTextFormat(Qt::PlainText);
    Theme::setTextColor(m_value, Theme::text());
    col->addWidget(m_value);
    m_sub->setTextFormat(Qt::PlainText);
    m_sub->setFont(PGFont::system(10));
    Theme::setTextColor(m_sub, Theme::faint());
    col->addWidget(m_sub);
    col->addSpacing(3);
    col->addWidget(m_bar);
}

void OverviewResource::show(const QString& value, const QString& sub, double pct, const QList<double>& spark)
{
    m_value->setText(value);
    m_sub->setText(sub);
    // A NaN or infinite percentage, such as 0.0 / 0.0 gives, becomes 0 before it reaches the bar,
    // so pct() does not return it either.
    m_bar->setValue(std::isfinite(pct) ? pct : 0);
    m_spark->setValues(spark);
}

QString OverviewResource::value() const { return m_value->text(); }
QString OverviewResource::sub() const { return m_sub->text(); }
double OverviewResource::pct() const { return m_bar->value(); }
