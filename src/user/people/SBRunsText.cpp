#include "user/people/SBRunsText.h"
#include "kit/ShownText.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

struct SBRunsText::Laid {
    QTextLayout layout;
    qreal height = 0;
    int lines = 0;
};

namespace {

// How many widths keep their layout (a layout asks for a few while it settles).
constexpr int runsTextKeptWidths = 4;

// Lays the first `length` characters of the runs out within `width` (then
// "…" in the last run's look when `ellipsis`); returns the height used.
qreal layoutRunsText(QTextLayout& layout, const QList<SBRunsText::Run>& runs, qsizetype length, bool ellipsis, int width)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const SBRunsText::Run& r : runs) {
        if (text.size() >= length)
            break;
        QTextLayout::FormatRange f;
        f.start = int(text.size());
        text += QStringView(r.text).left(length - text.size());
        f.length = int(text.size()) - f.start;
        f.format.setFont(r.font);
        f.format.setForeground(r.color);
        formats.append(f);
    }
    if (ellipsis && !formats.isEmpty()) {
        text += QChar(0x2026);
        ++formats.last().length;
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

SBRunsText::SBRunsText(QList<Run> runs, QWidget* parent, int maxLines)
    : QWidget(parent), m_runs(std::move(runs)), m_maxLines(std::max(0, maxLines))
{
    for (Run& r : m_runs)
        r.text = ShownText::held(r.text);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    ShownText::setAccessibleName(this, text());
}

SBRunsText::~SBRunsText() = default;

QString SBRunsText::text() const
{
    QString t;
    for (const Run& r : m_runs)
        t += r.text;
    return t;
}

const SBRunsText::Laid& SBRunsText::laidOut(int width) const
{
    width = std::max(1, width);
    if (const auto it = m_laid.constFind(width); it != m_laid.constEnd())
        return **it;
    if (m_laid.size() >= runsTextKeptWidths)
        m_laid.clear();
    auto laid = std::make_shared<Laid>();
    qsizetype total = 0;
    for (const Run& r : m_runs)
        total += r.text.size();
    // With a line limit, first only as many characters as the lines could
    // hold were every one 2 px wide: the rest is cut anyway. Should they
    // still fit (characters that take no room), the whole text is laid out.
    const qsizetype room = m_maxLines > 0 ? qsizetype(m_maxLines) * (width / 2 + 1) : total;
    laid->height = layoutRunsText(laid->layout, m_runs, std::min(total, room), false, width);
    laid->lines = laid->layout.lineCount();
    if (room < total && laid->lines <= m_maxLines) {
        laid->height = layoutRunsText(laid->layout, m_runs, total, false, width);
        laid->lines = laid->layout.lineCount();
    }
    if (m_maxLines > 0 && laid->lines > m_maxLines) {
        // Keep what fits on the allowed lines, then take characters off its
        // end until the "…" fits on the last of them too.
        const QTextLine last = laid->layout.lineAt(m_maxLines - 1);
        const QString whole = laid->layout.text();
        qsizetype keep = last.textStart() + last.textLength();
        for (;;) {
            while (keep > 0 && whole.at(keep - 1).isSpace())
                --keep;
            if (keep > 0 && whole.at(keep - 1).isHighSurrogate())
                --keep;
            laid->height = layoutRunsText(laid->layout, m_runs, keep, true, width);
            laid->lines = laid->layout.lineCount();
            if (laid->lines <= m_maxLines || keep == 0)
                break;
            --keep;
        }
    }
    return **m_laid.insert(width, std::move(laid));
}

int SBRunsText::lineCount(int width) const { return laidOut(width).lines; }

int SBRunsText::heightForWidth(int width) const { return int(std::ceil(laidOut(width).height)); }

QSize SBRunsText::sizeHint() const { return {260, heightForWidth(260)}; }

QSize SBRunsText::minimumSizeHint() const { return {40, heightForWidth(260)}; }

void SBRunsText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    laidOut(width()).layout.draw(&p, QPointF(0, 0));
}
