/*
 * Lays out and paints a check symbol with a label that wraps to the width it gets. The label is
 * kept twice: as given in m_label for measuring and painting, and escaped as the button's text.
 * Both size hints and heightForWidth() rest on textRect(), which paintEvent() also draws into, so
 * the height reserved is the height used.
 */
#include "kit/controls/PGCheck.h"

#include "kit/ClickToggle.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QRegularExpression>

namespace {
constexpr int kLabelGap = 7;
constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

int symbolSide() { return PGFont::symbolPx(12); }
} // namespace

PGCheck::PGCheck(bool checked, bool disabled, const QString& label, std::function<void(bool)> set, QWidget* parent)
    : HeldButton(parent), m_set(std::move(set))
{
    ClickToggle::install();
    setCheckable(true);
    setChecked(checked);
    setEnabled(!disabled);
    setFocusPolicy(Qt::TabFocus);
    setFont(PGFont::system(12));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setLabel(label);
}

void PGCheck::setLabel(const QString& label)
{
    m_label = label;
    QString escaped = label;
    // QAbstractButton reads a single '&' as a shortcut marker, so "R&D" is stored as "R&&D".
    setText(escaped.replace(QLatin1Char('&'), QLatin1String("&&")));
    updateGeometry();
    update();
}

// Replaces the base class's flip of the checked state. The tick stays as it was until the owner
// calls setChecked(), so a refused request needs no undoing.
void PGCheck::nextCheckState()
{
    const bool wanted = !isChecked();
    emit setRequested(wanted);
    if (m_set)
        m_set(wanted);
}

QRect PGCheck::textRect(int width) const
{
    const int left = symbolSide() + kLabelGap;
    // At least 1 px, so a control narrower than its symbol still gives a valid rectangle.
    const int avail = std::max(1, width - left);
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, avail, 100000), kFlags, m_label);
    return {left, 0, avail, r.height()};
}

QSize PGCheck::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const int textW = m_label.isEmpty() ? 0 : fm.boundingRect(QRect(0, 0, 100000, 100000), kFlags, m_label).width();
    // The extra pixel leaves textRect() one more than the measured width, so at its hinted size
    // the label keeps its own lines.
    const int w = symbolSide() + (m_label.isEmpty() ? 0 : kLabelGap + textW + 1);
    return {w, heightForWidth(w)};
}

QSize PGCheck::minimumSizeHint() const
{
    // Narrower than the label, it wraps; never narrower than its longest word.
    int word = 0;
    const QFontMetrics fm = fontMetrics();
    for (const QString& w : m_label.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        word = std::max(word, fm.horizontalAdvance(w));
    const int w = symbolSide() + (word > 0 ? kLabelGap + word + 1 : 0);
    return {w, heightForWidth(w)};
}

int PGCheck::heightForWidth(int width) const
{
    const int textH = m_label.isEmpty() ? 0 : textRect(width).height();
    return std::max(symbolSide(), textH);
}

void PGCheck::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.4);
    const bool on = isChecked();
    const int side = symbolSide();
    const QPixmap pm = Icons::pixmap(on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"),
                                     on ? Theme::text() : Theme::faint(), side, devicePixelRatioF());
    // With a 16 px line and a 14 px symbol the offset is 1; a symbol taller than the line starts
    // at 0.
    const int lineH = fontMetrics().height();
    // The symbol sits on the first line of the label.
    p.drawPixmap(QPointF(0, std::max(0, (lineH - side) / 2)), pm);
    if (!m_label.isEmpty()) {
        p.setFont(font());
        p.setPen(Theme::alpha(Theme::text(), 0.85));
        p.drawText(textRect(width()), kFlags, m_label);
    }
}
