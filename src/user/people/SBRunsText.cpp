#include "user/people/SBRunsText.h"
#include "kit/ShownText.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays the runs out within `width`; returns the height used.
qreal layoutRuns(QTextLayout& layout, const QList<SBRunsText::Run>& runs, int width)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const SBRunsText::Run& r : runs) {
        QTextLayout::FormatRange f;
        f.start = int(text.size());
        f.length = int(r.text.size());
        f.format.setFont(r.font);
        f.format.setForeground(r.color);
        formats.append(f);
        text += r.text;
    }
    layout.setText(text);
    if (!runs.isEmpty())
        layout.setFont(runs.first().font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

SBRunsText::SBRunsText(QList<Run> runs, QWidget* parent) : QWidget(parent), m_runs(std::move(runs))
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    ShownText::setAccessibleName(this, text());
}

QString SBRunsText::text() const
{
    QString t;
    for (const Run& r : m_runs)
        t += r.text;
    return t;
}

int SBRunsText::heightForWidth(int width) const
{
    QTextLayout layout;
    return int(std::ceil(layoutRuns(layout, m_runs, width)));
}

QSize SBRunsText::sizeHint() const { return {260, heightForWidth(260)}; }

QSize SBRunsText::minimumSizeHint() const { return {40, heightForWidth(260)}; }

void SBRunsText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QTextLayout layout;
    layoutRuns(layout, m_runs, width());
    layout.draw(&p, QPointF(0, 0));
}
