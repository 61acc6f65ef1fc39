/*
 * Lays out and paints a sidebar row by hand, apart from the trailing widget, which is a real child
 * placed by placeTrailing(). The setters and the hover events store state and ask for a repaint,
 * and paintEvent() takes its colours from the colour methods, which read that state. The width
 * taken by the arrow and the trailing widget is worked out in sizeHint(), placeTrailing() and
 * paintEvent() alike, so a change of spacing has to reach all three.
 */
#include "kit/controls/SideRow.h"

#include "kit/ClickToggle.h"
#include "kit/Icons.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/PGFont.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int PadX = 10;
constexpr int Gap = 10;
constexpr int IconFrame = 18;
constexpr int IconSide = 15;  // a symbol at 13 points
constexpr int ArrowSide = 9;
const QColor TitleRest(212, 212, 216);

} // namespace

SideRow::SideRow(const QString& title, const QString& icon, QWidget* parent)
    : HeldButton(parent), m_title(title), m_icon(icon)
{
    // Only text() carries the doubled "&"; painting and measuring use m_title, so the doubling
    // does not show on screen.
    setText(ShownText::held(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    setFont(PGFont::system(13, QFont::Medium));
    setFixedHeight(Height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    ClickToggle::install(); // reads the chosen row as selected
}

void SideRow::setSelected(bool selected)
{
    // Setting the same value again must not send assistive technology a change that did not
    // happen.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    // Assistive technology reads which row is the shown pane.
    QAccessible::State changed;
    // In this event the flag says which state changed, not its new value, so it is true on
    // deselecting too.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SideRow::setExternal(bool external)
{
    if (m_external == external)
        return;
    m_external = external;
    // The arrow takes 10 + 9 = 19 px at the right, so the trailing widget has to move when it
    // comes or goes.
    placeTrailing();
    update();
}

void SideRow::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void SideRow::setTrailing(QWidget* trailing)
{
    // The same widget may come back with a new size or visibility, so it is placed again. Going on
    // would delete the very widget being set.
    if (m_trailing == trailing) {
        placeTrailing();
        update();
        return;
    }
    delete m_trailing;
    m_trailing = trailing;
    if (trailing) {
        // Read before setParent(), which hides the widget itself. Only a widget that was hidden on
        // purpose stays hidden; one that was never shown becomes visible.
        const bool hidden = trailing->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && trailing->testAttribute(Qt::WA_WState_Hidden);
        if (trailing->parentWidget() != this)
            trailing->setParent(this);
        trailing->setVisible(!hidden);
    }
    placeTrailing();
    update();
}

QColor SideRow::iconColor() const
{
    // A tint comes before selection and hover, here and in titleColor().
    if (m_tint)
        return *m_tint;
    return (m_selected || m_hover) ? Theme::text() : Theme::muted();
}

QColor SideRow::titleColor() const
{
    if (m_tint)
        return *m_tint;
    return (m_selected || m_hover) ? Theme::text() : TitleRest;
}

QColor SideRow::backgroundColor() const
{
    if (m_selected)
        return Theme::alpha(Theme::white(), 0.07);
    if (m_hover)
        return Theme::alpha(Theme::white(), 0.04);
    return Qt::transparent;
}

QColor SideRow::borderColor() const { return m_selected ? Theme::alpha(Theme::white(), 0.09) : QColor(Qt::transparent); }

QSize SideRow::sizeHint() const
{
    // A 100 px title alone needs 10 + 18 + 10 + 100 + 10 = 148 px; a shown 30 px trailing widget
    // adds 40 and the arrow 19, making 207.
    int w = PadX + IconFrame + Gap + ShownText::advance(fontMetrics(), m_title) + PadX;
    if (m_trailing && !m_trailing->isHidden())
        w += Gap + m_trailing->sizeHint().width();
    w += arrowSpace();
    return {w, Height};
}

// Leaves the title and trailing widget out, so a layout may narrow the row to 38 px while the
// title elides.
QSize SideRow::minimumSizeHint() const { return {PadX * 2 + IconFrame, Height}; }

int SideRow::arrowSpace() const { return m_external ? Gap + ArrowSide : 0; }

void SideRow::placeTrailing()
{
    if (!m_trailing)
        return;
    const QSize s = m_trailing->sizeHint();
    // In an external row 240 px wide the right edge is 240 - 10 - 19 = 211, so a 30 px widget
    // starts at 181.
    const int right = width() - PadX - arrowSpace();
    m_trailing->setGeometry(right - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void SideRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeTrailing();
}

void SideRow::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SideRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

bool SideRow::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void SideRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    p.fillPath(shape, backgroundColor());
    if (m_selected) {
        QPainterPath inner;
        // Half a pixel of inset puts the 1 px line on whole pixels, with the radius reduced to
        // match.
        inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        p.setPen(QPen(borderColor(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(inner);
    }

    int x = PadX;
    const QRect iconRect(x + (IconFrame - IconSide) / 2, (height() - IconSide) / 2, IconSide, IconSide);
    Icons::get(m_icon, iconColor()).paint(&p, iconRect);
    x += IconFrame + Gap;

    int right = width() - PadX;
    if (m_external) {
        const QRect arrow(right - ArrowSide, (height() - ArrowSide) / 2, ArrowSide, ArrowSide);
        Icons::get(QStringLiteral("arrow.up.right"), Theme::faint()).paint(&p, arrow);
        right -= arrowSpace();
    }
    if (m_trailing && !m_trailing->isHidden())
        right -= m_trailing->width() + Gap;

    p.setFont(font());
    p.setPen(titleColor());
    // The title gets what is left between icon and trailing content; a very narrow row would make
    // that negative, hence the floor of 0.
    const QString t = ShownText::elided(fontMetrics(), m_title, Qt::ElideRight, std::max(0, right - x));
    p.drawText(QRect(x, 0, std::max(0, right - x), height()), Qt::AlignLeft | Qt::AlignVCenter, t);

    // Drawn last, so on a selected row the focus ring lies over the border, which has the same
    // outline.
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
}
