/*
 * Paints one zone row: a globe, the name, the account beneath it when there is one, and a status
 * dot. Both methods take a valid AccountRole as the sign for two lines, so the height reserved and
 * the lines drawn stay in step.
 */
#include "user/dns/DnsZoneDelegate.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "user/dns/DnsZoneModel.h"

#include <QPainter>

QSize DnsZoneDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool two = index.data(DnsZoneModel::AccountRole).isValid();
    return {QStyledItemDelegate::sizeHint(option, index).width(), two ? TwoLineHeight : RowHeight};
}

void DnsZoneDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view uses one painter for its rows, so the font, pen and brush set here are put back at
    // the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const bool active = index.data(DnsZoneModel::ActiveRole).toBool();
    // Active wins over focus: a focused active row looks like any active one.
    if (active) {
        p->fillRect(row, Theme::alpha(Qt::white, 0.05));
        p->fillRect(QRect(row.left(), row.top() + 6, 2, row.height() - 12), Theme::brand());
    } else if (option.state & QStyle::State_HasFocus) {
        p->fillRect(row, Theme::alpha(Qt::white, 0.03));
    }
    const QRect r = row.adjusted(12, 0, -12, 0);
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(QRect(r.left(), r.center().y() - 5, 11, 11),
                  Icons::pixmap(QStringLiteral("globe"), active ? Theme::brand() : Theme::faint(), 11, dpr));
    // Leaves room for the 11 pixel globe and the 6 pixel dot, with 8 beside each. In a row 250
    // wide, r is 226 and the text gets 226 - 19 - 14 = 193.
    const QRect text = r.adjusted(11 + 8, 0, -(6 + 8), 0);
    const QFont nameFont = PGFont::system(12.5, active ? QFont::Medium : QFont::Normal);
    const QVariant account = index.data(DnsZoneModel::AccountRole);
    // Measured with the font it is drawn in; other metrics would cut the name too early or too
    // late.
    const QString name = ShownText::elided(QFontMetrics(nameFont), index.data().toString(), Qt::ElideRight, text.width());
    p->setFont(nameFont);
    p->setPen(active ? Theme::text() : Theme::alpha(Theme::text(), 0.8));
    if (account.isValid()) {
        // The name takes 17 pixels from 5 down, so it ends at 22, where the account line begins.
        p->drawText(QRect(text.left(), row.top() + 5, text.width(), 17), Qt::AlignLeft | Qt::AlignVCenter, name);
        const QFont small = PGFont::system(10);
        p->setFont(small);
        p->setPen(Theme::faint());
        p->drawText(QRect(text.left(), row.top() + 22, text.width(), 13), Qt::AlignLeft | Qt::AlignVCenter,
                    ShownText::elided(QFontMetrics(small), account.toString(), Qt::ElideRight, text.width()));
    } else {
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    // Any status but "active", a missing one included, gives the warning colour.
    const bool ok = index.data(DnsZoneModel::StatusRole).toString() == QLatin1String("active");
    p->setPen(Qt::NoPen);
    p->setBrush(ok ? Theme::brand() : Theme::warn());
    p->drawEllipse(QRectF(r.right() - 6, r.center().y() - 3, 6, 6));
    p->restore();
}
