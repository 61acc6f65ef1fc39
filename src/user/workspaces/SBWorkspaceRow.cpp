/*
 * Paints the lines of the workspace list and tells which part of a row a point falls in. Painting,
 * tooltips and partAt share the same rectangles, built on one another from rowRect, so changing
 * one moves both what is drawn and what responds there. Heights come from heightFor, whose
 * paddings must match those that paint takes off again. The list reports the pointer through
 * setHover, which stores the row and part and asks for a repaint; paint and helpEvent then read
 * them.
 */
#include "user/workspaces/SBWorkspaceRow.h"

#include "core/SBRole.h"
#include "core/workspaces/WorkspaceRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PlainTip.h"
#include "kit/panel/SBLabel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

const QColor kRowText(228, 228, 231);
const QColor kDim(82, 82, 91);

QFont nameFont(bool active) { return PGFont::system(12.5, active ? QFont::DemiBold : QFont::Normal); }
QFont roleFont() { return PGFont::system(11); }
QFont lineFont() { return PGFont::system(12); }

void roundedFill(QPainter* p, const QRectF& r, qreal radius, const QColor& c)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p->fillPath(path, c);
}

// Measures with the font, line splitting and word wrap that paint uses for messages; if the two
// differed, a text would be cut or leave a gap. The rectangle is 100000 high so that only the
// width limits the text, and a width of zero or less counts as 1.
int wrappedHeight(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::AlignHCenter | Qt::TextWordWrap, ShownText::lines(text, 16))
        .height();
}

} // namespace

SBWorkspaceRow::SBWorkspaceRow(WorkspaceRowsModel* model, QAbstractItemView* view)
    : QStyledItemDelegate(view), m_model(model), m_view(view)
{
}

void SBWorkspaceRow::setHover(int row, HitZone part)
{
    // A repeated report of the same row and part ends here and costs no repaint.
    if (row == m_hoverRow && part == m_hoverPart)
        return;
    m_hoverRow = row;
    m_hoverPart = part;
    // The whole viewport is updated because both the row left and the row entered change their
    // look.
    if (m_view)
        m_view->viewport()->update();
}

QRect SBWorkspaceRow::rowRect(const QRect& item)
{
    // The gap comes off the bottom only. A line of 380 by 43 at the origin gives x 10 to 369 and y
    // 0 to 41.
    return item.adjusted(sideInset, 0, -sideInset, -gap);
}

QRect SBWorkspaceRow::trailingRect(const QRect& item)
{
    const QRect r = rowRect(item);
    // QRect::right() is the last pixel inside, hence the + 1. In a row ending at x 369 the button
    // covers 336 to 365, and in a 42 high row it starts (42 - 30) / 2 = 6 pixels down.
    return QRect(r.right() + 1 - 4 - button, r.top() + (r.height() - button) / 2, button, button);
}

QRect SBWorkspaceRow::pinRect(const QRect& item)
{
    const QRect t = trailingRect(item);
    // Two pixels stay free between the buttons: a trailing button at 336 puts the pin at 304 to
    // 333.
    return QRect(t.left() - 2 - button, t.top(), button, button);
}

QRect SBWorkspaceRow::chooseRect(const QRect& item)
{
    const QRect r = rowRect(item);
    const QRect pin = pinRect(item);
    // Both corners are inclusive, so the extra - 1 keeps two free pixels before the pin. With the
    // pin at 304 the area ends at 301, and a point at 302 or 303 belongs to no part.
    return QRect(QPoint(r.left() + 8, r.top()), QPoint(pin.left() - 2 - 1, r.bottom()));
}

SBWorkspaceRow::HitZone SBWorkspaceRow::partAt(const QRect& item, const QPoint& pos)
{
    // Only geometry counts here: the pin area is reported even on a row whose pin is not painted
    // at the moment.
    if (trailingRect(item).contains(pos))
        return HitZone::Trailing;
    if (pinRect(item).contains(pos))
        return HitZone::Pin;
    if (chooseRect(item).contains(pos))
        return HitZone::Choose;
    return HitZone::None;
}

QString SBWorkspaceRow::pinHelp(bool pinned)
{
    return pinned ? QStringLiteral("Unpin from the top") : QStringLiteral("Pin to the top");
}

QString SBWorkspaceRow::trailingSymbol(const Workspace& w)
{
    // An unset ownership counts as not owned, so such a workspace offers leaving, not deleting.
    // trailingHelp uses the same test, which keeps icon and text in step.
    return w.isOwner.value_or(false) ? QStringLiteral("trash") : QStringLiteral("rectangle.portrait.and.arrow.right");
}

QString SBWorkspaceRow::trailingHelp(const Workspace& w)
{
    return (w.isOwner.value_or(false) ? QStringLiteral("Delete ") : QStringLiteral("Leave ")) + w.name;
}

int SBWorkspaceRow::heightFor(const WorkspaceRowsModel::Entry& e, int width) const
{
    using K = WorkspaceRowsModel::Entry::Kind;
    const int inner = width - 2 * sideInset;
    switch (e.kind) {
    case K::Row: return rowHeight + gap;
    // The 10 above and 4 below are what paint takes off around the label's text; rowRect takes off
    // the gap.
    case K::Label: return 10 + QFontMetrics(SBLabel::labelFont()).height() + 4 + gap;
    // The text wraps at the width rowRect leaves it, 360 in a line of 380. A text 15 high gives 36
    // + 15 + 36 + 1 = 88, and paint arrives back at 15.
    case K::NoMatch: return 36 + wrappedHeight(lineFont(), e.text, inner) + 36 + gap;
    case K::Error: return 24 + wrappedHeight(lineFont(), e.text, inner) + 24 + gap;
    case K::Spacer: return 10;
    }
    return 0;
}

QSize SBWorkspaceRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* e = m_model->entry(index.row());
    if (!e)
        return {};
    // Wrapped messages need a real width to get their height, so the viewport's stands in when the
    // option carries none.
    int width = option.rect.width();
    if (width <= 0 && m_view)
        width = m_view->viewport()->width();
    return {width, heightFor(*e, width)};
}

void SBWorkspaceRow::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* e = m_model->entry(index.row());
    if (!e)
        return;
    using K = WorkspaceRowsModel::Entry::Kind;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = rowRect(option.rect);
    switch (e->kind) {
    case K::Row:
        paintRow(p, option.rect, *e, index.row() == m_hoverRow);
        break;
    case K::Label: {
        p->setFont(SBLabel::labelFont());
        p->setPen(Theme::faint());
        const QRect text = r.adjusted(8, 10, -8, -4);
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, e->text.toUpper());
        break;
    }
    case K::NoMatch:
        p->setFont(lineFont());
        p->setPen(kDim);
        p->drawText(r.adjusted(0, 36, 0, -36), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ShownText::lines(e->text, 16));
        break;
    case K::Error:
        p->setFont(lineFont());
        p->setPen(Theme::bad());
        p->drawText(r.adjusted(0, 24, 0, -24), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ShownText::lines(e->text, 16));
        break;
    case K::Spacer:
        break;
    }
    p->restore();
}

void SBWorkspaceRow::paintRow(QPainter* p, const QRect& item, const WorkspaceRowsModel::Entry& e, bool hover) const
{
    const QRect r = rowRect(item);
    if (e.active)
        roundedFill(p, r, 8, Theme::alpha(Theme::white(), 0.05));
    else if (hover)
        roundedFill(p, r, 8, Theme::alpha(Theme::white(), 0.035));

    const qreal dpr = m_view ? m_view->devicePixelRatioF() : 1.0;
    const QRect choose = chooseRect(item);

    // Avatar.
    const QRect avatar(choose.left(), choose.top() + (choose.height() - 30) / 2, 30, 30);
    roundedFill(p, avatar, 6, e.active ? Theme::brand() : Theme::alpha(Theme::white(), 0.06));
    QFont letterFont = PGFont::system(11, QFont::Bold);
    p->setFont(letterFont);
    p->setPen(e.active ? Theme::black() : (hover ? kRowText : Theme::muted()));
    p->drawText(avatar, Qt::AlignCenter, WorkspaceRules::avatarLetter(e.workspace.name));

    // Check mark at the end of the choose area.
    int textRight = choose.right();
    if (e.active) {
        const int px = 11;
        const QPixmap check = Icons::pixmap(QStringLiteral("checkmark"), Theme::brand(), px, dpr);
        p->drawPixmap(QPointF(choose.right() + 1 - px, choose.top() + (choose.height() - px) / 2.0), check);
        // The text stops 4 pixels before the mark: in a choose area ending at 301 the mark covers
        // 291 to 301 and the text's limit becomes 286.
        textRight = choose.right() - px - 4;
    }

    // Name over the role line.
    const int textLeft = avatar.right() + 1 + 10;
    // With the avatar at 18 to 47 the text starts at 58, which leaves 301 - 4 - 58 = 239 pixels,
    // or 224 beside a check mark. A very narrow list gives 0, not a negative width.
    const int textWidth = std::max(0, textRight - 4 - textLeft);
    const QFont nf = nameFont(e.active);
    const QFont rf = roleFont();
    const QFontMetrics nm(nf);
    const QFontMetrics rm(rf);
    // Name, one pixel and role line are centred as one block, so larger font metrics move both
    // lines together.
    const int block = nm.height() + 1 + rm.height();
    const int top = choose.top() + (choose.height() - block) / 2;
    p->setFont(nf);
    p->setPen(e.active ? Theme::text() : kRowText);
    p->drawText(QRect(textLeft, top, textWidth, nm.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                ShownText::elided(nm, e.workspace.name, Qt::ElideRight, textWidth));
    p->setFont(rf);
    p->setPen(kDim);
    p->drawText(QRect(textLeft, top + nm.height() + 1, textWidth, rm.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                ShownText::elided(rm, SBRole::describe(e.workspace), Qt::ElideRight, textWidth));

    // Pin: brand while pinned; otherwise faint and shown only under the pointer.
    const QRect pin = pinRect(item);
    const qreal pinOpacity = e.pinned ? 1.0 : (hover ? 1.0 : 0.0);
    if (pinOpacity > 0) {
        p->save();
        p->setOpacity(pinOpacity);
        if (hover && m_hoverPart == HitZone::Pin)
            roundedFill(p, pin, 6, Theme::alpha(Theme::white(), 0.07));
        const QPixmap pm = Icons::pixmap(pinSymbol(e.pinned), e.pinned ? Theme::brand() : Theme::faint(), 12, dpr);
        p->drawPixmap(QPointF(pin.left() + (button - 12) / 2.0, pin.top() + (button - 12) / 2.0), pm);
        p->restore();
    }

    // Delete or leave, always visible, in the danger colour at 70 %.
    const QRect trailing = trailingRect(item);
    // Saved and restored so that the reduced opacity ends with this button.
    p->save();
    p->setOpacity(0.7);
    if (hover && m_hoverPart == HitZone::Trailing)
        roundedFill(p, trailing, 6, Theme::alpha(Theme::white(), 0.07));
    const QPixmap tm = Icons::pixmap(trailingSymbol(e.workspace), Theme::bad(), 12, dpr);
    p->drawPixmap(QPointF(trailing.left() + (button - 12) / 2.0, trailing.top() + (button - 12) / 2.0), tm);
    p->restore();
}

bool SBWorkspaceRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const auto* e = m_model->entry(index.row());
    if (event->type() == QEvent::ToolTip && e && e->kind == WorkspaceRowsModel::Entry::Kind::Row) {
        const HitZone part = partAt(option.rect, event->pos());
        QString tip;
        // An unpinned row's pin is painted only while the row is hovered, so its tip is held back
        // under the same condition.
        if (part == HitZone::Pin && (e->pinned || index.row() == m_hoverRow))
            tip = pinHelp(e->pinned);
        else if (part == HitZone::Trailing)
            tip = trailingHelp(e->workspace);
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), plainTip(tip), view);
            return true;
        }
        // No tip belongs to this spot, so one still showing from a neighbouring part goes away.
        // Returning true keeps the base class from handling the event as well.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
