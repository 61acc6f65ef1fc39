/*
 * Paints one cell of the record table at a time, choosing the drawing by column and reading the
 * text and flags from the model's roles. The painter is saved first and restored last, so colours,
 * fonts and opacity set for one cell do not reach the next. Dimming and the spinner step are set
 * from outside; the delegate runs no timer, so a spinner turns only if the step is advanced and
 * the cells are repainted.
 */
#include "user/dns/DnsRecordDelegate.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PGBusy.h"
#include "user/dns/DnsRecordModel.h"

#include <QPainter>

#include <algorithm>

namespace {

QColor proxiedText() { return QColor(253, 186, 116); }
QColor orange() { return QColor(255, 149, 0); }

} // namespace

// The width is the base class's; the height is fixed, so the content cannot make a row taller.
QSize DnsRecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
}

void DnsRecordDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (m_dimmed)
        p->setOpacity(0.6);
    if (option.state & QStyle::State_HasFocus)
        p->fillRect(option.rect, Theme::alpha(Theme::text(), 0.05));
    // Column 0 is inset 14 px at the left and the others 5; all lose 5 at the right. A cell 100 px
    // wide leaves 81 in column 0 and 90 elsewhere. Cells drawn by paintCell() and the centred
    // symbols use option.rect instead.
    const QRect r = option.rect.adjusted(index.column() == 0 ? 14 : 5, 0, -5, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    switch (index.column()) {
    case DnsRecordModel::Type: {
        const QFont f = PGFont::mono(10, QFont::DemiBold);
        p->setFont(f);
        // The text gets 10 px of padding in all, and the badge is never under 40 px: text 24 px
        // wide gives 40, text 38 px wide gives 48.
        const int w = std::max(40, ShownText::advance(QFontMetrics(f), text) + 10);
        const QRectF badge(r.left(), r.center().y() - 8, w, 17);
        Theme::drawRounded(*p, badge, 4, QColor(), Theme::border());
        p->setPen(Theme::alpha(Theme::text(), 0.85));
        p->drawText(badge, Qt::AlignCenter, ShownText::slice(text));
        break;
    }
    case DnsRecordModel::Name: {
        Cell name;
        name.lines = {{text, PGFont::system(12), Theme::text()}};
        name.elideMiddle = true;
        paintCell(p, option.rect, name);
        break;
    }
    case DnsRecordModel::Content: {
        const QString prio = index.data(DnsRecordModel::PriorityRole).toString();
        const QFont chipFont = PGFont::system(10, QFont::Medium);
        // A width of 0 also means that there is no priority, and so no chip, in the tests below.
        const int chipW = prio.isEmpty() ? 0 : QFontMetrics(chipFont).horizontalAdvance(prio) + 12;
        // Room kept after the text: a 9 px copy mark with a 5 px gap, plus the chip and its gap. A
        // priority 12 px wide makes a 24 px chip and a tail of 43, so 200 px leave 157 for the
        // content.
        const int tail = 9 + 5 + (chipW ? chipW + 5 : 0);
        const QFont f = PGFont::mono(11);
        p->setFont(f);
        const QString shown = ShownText::elided(QFontMetrics(f), text, Qt::ElideMiddle, std::max(0, r.width() - tail));
        const int tw = QFontMetrics(f).horizontalAdvance(shown);
        p->setPen(Theme::muted());
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The chip and the mark follow the end of the shown text, not the cell's right edge, so
        // they shift with its length.
        int x = r.left() + tw + 5;
        if (chipW) {
            const QRectF chip(x, r.center().y() - 8, chipW, 16);
            Theme::drawRounded(*p, chip, 4, Theme::alpha(Theme::text(), 0.06), QColor());
            p->setFont(chipFont);
            p->setPen(Theme::muted());
            p->drawText(chip, Qt::AlignCenter, prio);
            x += chipW + 5;
        }
        const bool copied = index.data(DnsRecordModel::CopiedRole).toBool();
        paintSymbol(p, copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                   copied ? Theme::brand() : Theme::faint(), 9, QPoint(x + 4, r.center().y()));
        break;
    }
    case DnsRecordModel::Proxy: {
        // A record that cannot be proxied gets plain text without a pill, and its busy state is
        // not shown in this column.
        if (!index.data(DnsRecordModel::ProxiableRole).toBool()) {
            p->setFont(PGFont::system(11));
            p->setPen(Theme::faint());
            p->drawText(r.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            break;
        }
        const bool on = index.data(DnsRecordModel::ProxiedRole).toBool();
        const bool busy = index.data(DnsRecordModel::BusyRole).toBool();
        const QFont f = PGFont::system(11);
        // The sum is 7 px of padding at each side, a 9 px mark and a 4 px gap: text 40 px wide
        // makes a pill of 67. The offsets 7 + 4 for the mark's centre and 7 + 9 + 4 for the text
        // below rely on the same parts, so change them together.
        const int w = QFontMetrics(f).horizontalAdvance(text) + 9 + 4 + 14;
        const QRectF pill(r.left(), r.center().y() - 11, w, 22);
        Theme::drawRounded(*p, pill, 5, on ? Theme::alpha(orange(), 0.12) : QColor(), QColor());
        const QColor tone = on ? proxiedText() : Theme::muted();
        const QPoint mark(int(pill.left()) + 7 + 4, r.center().y());
        if (busy)
            Spinner::paint(*p, QRectF(mark.x() - 5, mark.y() - 5, 10, 10), m_spinStep, tone);
        else
            paintSymbol(p, QStringLiteral("cloud.fill"), tone, 9, mark);
        p->setFont(f);
        p->setPen(tone);
        p->drawText(pill.adjusted(7 + 9 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case DnsRecordModel::Ttl: {
        Cell ttl;
        ttl.lines = {{text, PGFont::system(11), Theme::muted()}};
        paintCell(p, option.rect, ttl);
        break;
    }
    case DnsRecordModel::Edit:
        paintSymbol(p, QStringLiteral("pencil"), Theme::muted(), 11, option.rect.center());
        break;
    case DnsRecordModel::Delete:
        // This is the same role the proxy pill reads, so a busy record that can be proxied shows a
        // spinner in both cells, whichever action is running.
        if (index.data(DnsRecordModel::BusyRole).toBool()) {
            const QPoint c = option.rect.center();
            Spinner::paint(*p, QRectF(c.x() - PGBusy::side / 2.0, c.y() - PGBusy::side / 2.0, PGBusy::side, PGBusy::side),
                           m_spinStep, Theme::muted());
        } else {
            paintSymbol(p, QStringLiteral("trash"), Theme::muted(), 11, option.rect.center());
        }
        break;
    }
    // Full opacity returns before the line is drawn, so row dividers look the same while the
    // records are dimmed. QRect's bottom is the last row inside the cell: a cell 34 px high
    // starting at y 0 has its line at y 33.
    p->setOpacity(1.0);
    p->setPen(Theme::alpha(Theme::border(), 0.7));
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
}
