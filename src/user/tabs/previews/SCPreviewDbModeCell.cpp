/*
 * Builds and paints one selectable cell: child widgets lay out the icon, title and description,
 * while paintEvent draws the fill, focus ring and radio mark around them. The owner drives
 * selection through setSelected, which recolours the title and requests a repaint. The description
 * stays empty until setBody fills it.
 */
#include "user/tabs/previews/SCPreviewDbModeCell.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int CellPad = 10;
constexpr int Radio = 14;
} // namespace

SCPreviewDbModeCell::SCPreviewDbModeCell(const QString& icon, const QColor& iconColor, const QString& title,
                                         QWidget* parent)
    : HeldButton(parent)
{
    setText(title);
    ShownText::setAccessibleName(this, title);
    // A click does not change the look by itself: the selection lives in m_selected and changes
    // only through setSelected.
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(CellPad, CellPad, CellPad, CellPad);
    col->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* sym = new PGSymbol(icon, iconColor, 11, this);
    top->addWidget(sym, 0, Qt::AlignVCenter);
    m_title = new Label(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(11.5, QFont::DemiBold));
    top->addWidget(m_title, 0, Qt::AlignVCenter);
    top->addStretch(1);
    top->addSpacing(Radio); // the radio mark is painted here
    col->addLayout(top);
    m_body = new Label(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_body->setFont(PGFont::system(10.5));
    Theme::setTextColor(m_body, Theme::faint());
    col->addWidget(m_body);
    col->addStretch(1);
    // The children let mouse events through, so a press on the icon or text reaches the button
    // beneath.
    for (QWidget* w : {static_cast<QWidget*>(sym), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_body)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because it colours m_title, which must exist by then.
    setSelected(false);
}

void SCPreviewDbModeCell::setSelected(bool selected)
{
    m_selected = selected;
    Theme::setTextColor(m_title, selected ? Theme::text() : Theme::muted());
    update();
}

void SCPreviewDbModeCell::setBody(const QString& body)
{
    m_body->setText(body);
    ShownText::setAccessibleDescription(this, body);
}

QString SCPreviewDbModeCell::body() const { return m_body->text(); }

void SCPreviewDbModeCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), m_selected ? Theme::raised() : Theme::surface());
    if (hasFocus())
        Theme::drawRounded(p, QRectF(rect()).adjusted(1, 1, -1, -1), 3, QColor(), Theme::alpha(Theme::brand(), 0.6));
    // Set after the fill and focus ring, so the halved opacity reaches just the radio mark.
    if (!isEnabled())
        p.setOpacity(0.5);
    // Centres the mark on the title line: a title 18 high gives 10 + (18 - 14) / 2 = 12. In a cell
    // 200 wide the mark starts at x 176, inside the space the top row reserves.
    const int y = CellPad + (m_title->sizeHint().height() - Radio) / 2;
    const QRectF mark(width() - CellPad - Radio, y, Radio, Radio);
    p.setPen(QPen(m_selected ? Theme::brand() : Theme::borderStrong(), 1));
    p.setBrush(m_selected ? Theme::brand() : QColor(Qt::transparent));
    p.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::black());
        p.drawEllipse(mark.center(), 2.5, 2.5);
    }
}
