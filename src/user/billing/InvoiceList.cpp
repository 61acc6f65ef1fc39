/*
 * Paints the invoices as rows of two text lines, an amount and a download button, and hands a
 * pressed row's invoice to the callback given at construction. The base class asks for row count,
 * parts and painting through the overrides, and they all read m_invoices, so the list has to be in
 * place before the base is told to start over. The id in m_busyId decides which row shows a
 * spinner and has its part disabled.
 */
#include "user/billing/InvoiceList.h"

#include "core/billing/BillingFmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QPainter>

namespace {
constexpr int kPad = 14;
constexpr int kButton = 26;
const QString kHelp = QStringLiteral("Download PDF");
} // namespace

InvoiceList::InvoiceList(std::function<void(const PGInvoices::I&)> download, QWidget* parent)
    : PaintedRows(parent), m_download(std::move(download))
{
    setObjectName(QStringLiteral("invoiceList"));
    ShownText::setAccessibleName(this, QStringLiteral("Invoices"));
}

void InvoiceList::setInvoices(const QList<PGInvoices::I>& invoices)
{
    m_invoices = invoices;
    reset();
}

// The id is stored before the base is notified, so that anything reading the parts again already
// sees the new state. An empty id stops the spinner.
void InvoiceList::setBusy(const std::optional<QString>& id)
{
    m_busyId = id;
    setSpinning(id.has_value());
    PaintedItems::itemsChanged(this);
    update();
}

QRect InvoiceList::buttonRect(int row) const
{
    // The row's last pixel belongs to the rule, so the button is centred in 46 of the 47 pixels:
    // (46 - 26) / 2 = 10, and the button of row 2 starts at 2 * 47 + 10 = 104.
    return {width() - kPad - kButton, row * RowHeight + (RowHeight - 1 - kButton) / 2, kButton, kButton};
}

QList<PaintedRows::Part> InvoiceList::partsOf(int row, int width) const
{
    const PGInvoices::I& inv = m_invoices.at(row);
    // One part a row: the row as the list item, pressed by its download button.
    Part part{QRect(width - kPad - kButton, (RowHeight - 1 - kButton) / 2, kButton, kButton), inv.number,
              BillingFmt::dayOf(inv.date) + QStringLiteral(" · ") + inv.description.value_or(QString())
                  + QStringLiteral(" · ") + BillingFmt::usd2(inv.amountUsd),
              kHelp, QAccessible::ListItem, true};
    part.enabled = m_busyId != inv.id;
    return {part};
}

void InvoiceList::pressed(int row, int)
{
    // Calling an empty std::function throws, so a list built without a callback ignores the press.
    // The part index is not needed with one part a row.
    if (m_download)
        m_download(m_invoices.at(row));
}

void InvoiceList::paintRow(QPainter& p, int i, const QRect& rect)
{
    const qreal dpr = devicePixelRatioF();
    const QFont number = PGFont::mono(11.5);
    const QFont small = PGFont::system(11);
    const QFontMetrics fmNumber(number);
    const QFontMetrics fmSmall(small);
    const PGInvoices::I& inv = m_invoices.at(i);
    const int top = rect.top();
    const int line1 = top + 8;
    const int line2 = line1 + fmNumber.height() + 1;
    const int textHeight = line2 + fmSmall.height() - line1;
    // The icon is centred on the two text lines together, not on the row.
    const int iconY = line1 + (textHeight - 12) / 2;
    p.drawPixmap(QRect(kPad, iconY, 12, 12), Icons::pixmap(QStringLiteral("doc.text"), Theme::faint(), 12, dpr));

    const QRect button = buttonRect(i);
    const QString amount = BillingFmt::usd2(inv.amountUsd);
    const int amountW = fmNumber.horizontalAdvance(amount);
    // The layout runs from right to left: the amount is measured and placed first, and the text
    // gets what remains. At a width of 400 the button starts at 360; an amount 50 wide starts at
    // 300, which leaves 300 - 10 - 36 = 254 for the text.
    const int amountX = button.left() - 10 - amountW;
    p.setFont(number);
    p.setPen(Theme::alpha(Theme::text(), 0.9));
    p.drawText(QRect(amountX, top, amountW, RowHeight - 1), Qt::AlignVCenter | Qt::AlignLeft, amount);

    const int textX = kPad + 12 + 10;
    // In a very narrow list the difference turns negative; the text width then stays at zero.
    const int textW = std::max(0, amountX - 10 - textX);
    p.drawText(QRect(textX, line1, textW, fmNumber.height()), Qt::AlignLeft | Qt::AlignTop,
               ShownText::elided(fmNumber, inv.number, Qt::ElideRight, textW));
    p.setFont(small);
    p.setPen(Theme::faint());
    const QString line = BillingFmt::dayOf(inv.date) + QStringLiteral(" · ") + inv.description.value_or(QString());
    p.drawText(QRect(textX, line2, textW, fmSmall.height()), Qt::AlignLeft | Qt::AlignTop,
               ShownText::elided(fmSmall, line, Qt::ElideRight, textW));

    // Spinner and arrow share this square, so swapping one for the other does not shift anything.
    const QRect glyph(button.center() - QPoint(6, 6), QSize(12, 12));
    if (m_busyId == inv.id)
        paintSpinner(p, glyph, Theme::muted());
    else
        p.drawPixmap(glyph, Icons::pixmap(QStringLiteral("arrow.down.to.line"), Theme::muted(), 12, dpr));
    p.fillRect(QRect(0, top + RowHeight - 1, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
}
