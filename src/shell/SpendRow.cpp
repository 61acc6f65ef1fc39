/*
 * Draws one clickable line from the three figures handed to setFigures(). The texts are not
 * stored: sizeHint() and paintEvent() each format and measure them again, so both must use the
 * same fonts, gaps and order for the layout to reserve what the painting needs. The percentage is
 * taken as given and not worked out from the two amounts; it alone sets the bar's length and
 * colour.
 */
#include "shell/SpendRow.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/SpendFormat.h"
#include "kit/feedback/PlainTip.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {
// Shared by sizeHint() and paintEvent(); a gap added in one must be added in the other.
constexpr int SpendPadX = 12;
constexpr int SpendGap = 9;
constexpr int ArrowSide = 10;
} // namespace

SpendRow::SpendRow(QWidget* parent) : QAbstractButton(parent)
{
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainTip(QStringLiteral("Billing & usage")));
    ShownText::setAccessibleName(this, QStringLiteral("Billing & usage"));
    setAttribute(Qt::WA_Hover);
}

void SpendRow::setFigures(double usedUsd, double budgetUsd, double pct)
{
    m_used = usedUsd;
    m_budget = budgetUsd;
    m_pct = pct;
    // The row paints its texts itself, so assistive technology learns the figures only through
    // this description, which has to be renewed with them.
    ShownText::setAccessibleDescription(this, amountsText() + QLatin1Char(' ') + pctText());
    // Longer amounts change sizeHint(), so the layout has to ask for it again; update() alone
    // would only repaint at the old width.
    updateGeometry();
    update();
}

QString SpendRow::amountsText() const { return SpendFormat::usedText(m_used) + SpendFormat::budgetText(m_budget); }
QString SpendRow::pctText() const { return SpendFormat::pctText(m_pct); }

double SpendRow::fillWidth(double trackWidth) const
{
    // A negative track counts as 0. With a fraction of 0.25 a track of 80 gives a fill of 20.
    return std::max(0.0, trackWidth) * SpendFormat::fillFraction(m_pct);
}

QSize SpendRow::sizeHint() const
{
    const QFontMetrics used(PGFont::system(11, QFont::DemiBold)), budget(PGFont::system(11, QFont::Normal)), pct(PGFont::system(10, QFont::DemiBold));
    // The 40 is the room for the bar: at exactly this width the track in paintEvent() comes out 40
    // pixels long.
    const int w = SpendPadX * 2 + used.horizontalAdvance(SpendFormat::usedText(m_used))
        + budget.horizontalAdvance(SpendFormat::budgetText(m_budget)) + SpendGap + 40 + SpendGap
        + pct.horizontalAdvance(pctText()) + SpendGap + ArrowSide;
    return {w, Height};
}

// Gives up the bar's 40 pixels and nothing else, so at the minimum width the texts and the arrow
// still fit and the track is 0 long.
QSize SpendRow::minimumSizeHint() const { return sizeHint() - QSize(40, 0); }

void SpendRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpendRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool SpendRow::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void SpendRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover)
        p.fillRect(rect(), Theme::alpha(Theme::white(), 0.04));

    // The amounts keep their natural width; the bar takes what is left.
    const QFont usedFont = PGFont::system(11, QFont::DemiBold), budgetFont = PGFont::system(11, QFont::Normal),
                pctFont = PGFont::system(10, QFont::DemiBold);
    const QString used = SpendFormat::usedText(m_used), budget = SpendFormat::budgetText(m_budget), pct = pctText();
    const int usedW = QFontMetrics(usedFont).horizontalAdvance(used);
    const int budgetW = QFontMetrics(budgetFont).horizontalAdvance(budget);
    const int pctW = QFontMetrics(pctFont).horizontalAdvance(pct);

    int x = SpendPadX;
    const int h = height();
    p.setFont(usedFont);
    p.setPen(Theme::text());
    p.drawText(QRect(x, 0, usedW, h), Qt::AlignLeft | Qt::AlignVCenter, used);
    x += usedW;
    p.setFont(budgetFont);
    p.setPen(Theme::faint());
    p.drawText(QRect(x, 0, budgetW, h), Qt::AlignLeft | Qt::AlignVCenter, budget);
    x += budgetW + SpendGap;

    const int right = width() - SpendPadX;
    // Counts back from the right edge past the arrow, the percentage and their gaps to where the
    // amounts ended; the clamp keeps a narrow row from getting a track of negative width.
    const int track = std::max(0, right - ArrowSide - SpendGap - pctW - SpendGap - x);
    const QRectF trackRect(x, (h - 4) / 2.0, track, 4);
    QPainterPath trackPath;
    trackPath.addRoundedRect(trackRect, 2, 2);
    p.fillPath(trackPath, Theme::alpha(Theme::white(), 0.08));
    const double fill = fillWidth(track);
    if (fill > 0) {
        QPainterPath fillPath;
        // A fill narrower than 4 pixels gets a smaller horizontal radius, so its two rounded ends
        // do not overlap: a fill of 1 uses 0.5 instead of 2.
        fillPath.addRoundedRect(QRectF(trackRect.left(), trackRect.top(), fill, 4), std::min(2.0, fill / 2), 2);
        p.fillPath(fillPath, SpendFormat::barColor(m_pct));
    }
    x += track + SpendGap;

    p.setFont(pctFont);
    p.setPen(SpendFormat::pctColor(m_pct));
    p.drawText(QRect(x, 0, pctW, h), Qt::AlignLeft | Qt::AlignVCenter, pct);

    // Centred by height: in a row of 38 the 10-pixel arrow starts at y = 14.
    const QRect arrow(right - ArrowSide, (h - ArrowSide) / 2, ArrowSide, ArrowSide);
    Icons::get(QStringLiteral("arrow.right"), m_hover ? Theme::text() : Theme::faint()).paint(&p, arrow);
}
