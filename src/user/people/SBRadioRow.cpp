/*
 * Shows one choice of a radio group: two child labels hold the title and the hint, and the row
 * paints the circle, background and focus ring around them. A click only emits clicked(), since
 * nextCheckState() does nothing; the look changes when the owner calls setOn(). Checking one row
 * makes Qt uncheck the others but leaves their m_on alone, so the owner has to call setOn(false)
 * on the old row as well.
 */
#include "user/people/SBRadioRow.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "user/people/PeopleStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int pad = 8;
// The circle takes 15 px and a gap of 10 follows, so both texts start at 8 + 15 + 10 = 33.
constexpr int textX = pad + 15 + 10;
} // namespace

SBRadioRow::SBRadioRow(const QString& title, const QString& hint, bool on, QWidget* parent)
    : QAbstractButton(parent), m_titleText(title), m_on(on)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ShownText::setAccessibleName(this, title);
    // Read as one of a group of radio buttons, checked when on; the panel
    // decides which one is on.
    setCheckable(true);
    setAutoExclusive(true);
    // Has to follow setCheckable(): a button that isn't checkable ignores it.
    setChecked(on);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_title = new Label(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    // Lets a click on the text reach the row underneath.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint = Label::plain(hint, PGFont::system(11), PeopleStyle::dimColor(), this);
    m_hint->setWordWrap(true);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setVisible(!hint.isEmpty());
    restyle();
}

void SBRadioRow::setOn(bool on)
{
    m_on = on;
    setChecked(on); // the checked one of the group stays so until another one is checked
    restyle();
    update();
}

void SBRadioRow::restyle()
{
    m_title->setFont(PGFont::system(12.5, m_on ? QFont::DemiBold : QFont::Normal));
    Theme::setTextColor(m_title, m_on ? Theme::text() : PeopleStyle::nameColor());
    // The bolder title can be wider, so the layout has to ask for the size again.
    updateGeometry();
}

int SBRadioRow::heightForWidth(int width) const
{
    // resizeEvent() uses the same formula; otherwise the hint would wrap differently from the
    // height promised here. A width of 300 leaves 300 - 33 - 8 = 259 px.
    const int textW = std::max(40, width - textX - pad);
    int h = m_title->sizeHint().height();
    if (m_hint->isVisibleTo(this) || !m_hint->text().isEmpty())
        h += 2 + m_hint->heightForWidth(textW);
    return h + 2 * pad;
}

QSize SBRadioRow::sizeHint() const { return {300, heightForWidth(300)}; }

void SBRadioRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const int textW = std::max(40, width() - textX - pad);
    const int th = m_title->sizeHint().height();
    m_title->setGeometry(textX, pad, textW, th);
    if (!m_hint->text().isEmpty())
        m_hint->setGeometry(textX, pad + th + 2, textW, m_hint->heightForWidth(textW));
}

void SBRadioRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_on || m_hover) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, Theme::alpha(Theme::white(), m_on ? 0.05 : 0.035));
    }
    const int th = m_title->sizeHint().height();
    // 14 px plus half the 1 px pen on each side fills the 15 px reserved for the circle.
    const QRectF circle(pad + 0.5, pad + (th - 15) / 2.0 + 1 + 0.5, 14, 14);
    p.setPen(QPen(m_on ? Theme::brand() : PeopleStyle::dimColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    if (m_on) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::brand());
        p.drawEllipse(circle.adjusted(3.5, 3.5, -3.5, -3.5));
    }
    if (hasFocus()) {
        p.setPen(QPen(Theme::alpha(Theme::brand(), 0.5), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

void SBRadioRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void SBRadioRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}
