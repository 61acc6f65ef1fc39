#include "user/billing/InvoiceList.h"

#include "core/billing/BillingFmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/PlainTip.h"

#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kPad = 14;
constexpr int kButton = 26;
const QString kHelp = QStringLiteral("Download PDF");
} // namespace

InvoiceList::InvoiceList(std::function<void(const PGInvoices::I&)> download, QWidget* parent)
    : QWidget(parent), m_download(std::move(download)), m_busy(new PGBusy(this))
{
    setObjectName(QStringLiteral("invoiceList"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_busy->setObjectName(QStringLiteral("invoiceBusy"));
    m_busy->hide();
    // Exposed before it is named: naming makes Qt build and keep a plain
    // interface for the widget, which would hide the painted rows.
    PaintedItems::expose(this, this, QAccessible::List);
    setAccessibleName(QStringLiteral("Invoices"));
}

void InvoiceList::setInvoices(const QList<PGInvoices::I>& invoices)
{
    m_invoices = invoices;
    m_current = std::clamp(m_current, 0, std::max(0, int(m_invoices.size()) - 1));
    setFixedHeight(int(m_invoices.size()) * RowHeight);
    placeBusy();
    PaintedItems::itemsChanged(this);
    update();
}

void InvoiceList::setBusy(const std::optional<QString>& id)
{
    m_busyId = id;
    placeBusy();
    update();
}

QSize InvoiceList::sizeHint() const { return {400, int(m_invoices.size()) * RowHeight}; }

QRect InvoiceList::buttonRect(int row) const
{
    return {width() - kPad - kButton, row * RowHeight + (RowHeight - 1 - kButton) / 2, kButton, kButton};
}

int InvoiceList::rowAt(const QPoint& p) const
{
    const int row = p.y() / RowHeight;
    return p.y() >= 0 && row < m_invoices.size() ? row : -1;
}

void InvoiceList::placeBusy()
{
    for (qsizetype i = 0; i < m_invoices.size(); ++i) {
        if (m_busyId == m_invoices.at(i).id) {
            const QRect r = buttonRect(int(i));
            m_busy->move(r.center() - QPoint(PGBusy::side / 2, PGBusy::side / 2));
            m_busy->show();
            return;
        }
    }
    m_busy->hide();
}

void InvoiceList::activate(int row)
{
    if (row < 0 || row >= m_invoices.size() || m_busyId == m_invoices.at(row).id)
        return;
    if (m_download)
        m_download(m_invoices.at(row));
}

void InvoiceList::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = devicePixelRatioF();
    const QFont number = PGFont::mono(11.5);
    const QFont small = PGFont::system(11);
    const QFontMetrics fmNumber(number);
    const QFontMetrics fmSmall(small);
    const int first = std::max(0, event->rect().top() / RowHeight);
    const int last = std::min(int(m_invoices.size()) - 1, event->rect().bottom() / RowHeight);
    for (int i = first; i <= last; ++i) {
        const PGInvoices::I& inv = m_invoices.at(i);
        const int top = i * RowHeight;
        if (hasFocus() && i == m_current)
            Theme::drawRounded(p, QRectF(2, top + 2, width() - 4, RowHeight - 5), 6, Theme::alpha(Theme::white(), 0.04),
                               Theme::borderStrong());
        const int line1 = top + 8;
        const int line2 = line1 + fmNumber.height() + 1;
        const int textHeight = line2 + fmSmall.height() - line1;
        const int iconY = line1 + (textHeight - 12) / 2;
        p.drawPixmap(QRect(kPad, iconY, 12, 12), Icons::pixmap(QStringLiteral("doc.text"), Theme::faint(), 12, dpr));

        const QRect button = buttonRect(i);
        const QString amount = BillingFmt::usd2(inv.amountUsd);
        const int amountW = fmNumber.horizontalAdvance(amount);
        const int amountX = button.left() - 10 - amountW;
        p.setFont(number);
        p.setPen(Theme::alpha(Theme::text(), 0.9));
        p.drawText(QRect(amountX, top, amountW, RowHeight - 1), Qt::AlignVCenter | Qt::AlignLeft, amount);

        const int textX = kPad + 12 + 10;
        const int textW = std::max(0, amountX - 10 - textX);
        p.drawText(QRect(textX, line1, textW, fmNumber.height()), Qt::AlignLeft | Qt::AlignTop,
                   fmNumber.elidedText(inv.number, Qt::ElideRight, textW));
        p.setFont(small);
        p.setPen(Theme::faint());
        const QString line = BillingFmt::dayOf(inv.date) + QStringLiteral(" · ") + inv.description.value_or(QString());
        p.drawText(QRect(textX, line2, textW, fmSmall.height()), Qt::AlignLeft | Qt::AlignTop,
                   fmSmall.elidedText(line, Qt::ElideRight, textW));

        if (m_busyId != inv.id) {
            const QRect glyph(button.center() - QPoint(6, 6), QSize(12, 12));
            p.drawPixmap(glyph, Icons::pixmap(QStringLiteral("arrow.down.to.line"), Theme::muted(), 12, dpr));
        }
        p.fillRect(QRect(0, top + RowHeight - 1, width(), 1), Theme::alpha(Theme::border(), 0.7));
    }
}

void InvoiceList::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return QWidget::mousePressEvent(event);
    m_current = row;
    PaintedItems::focusMoved(this, row);
    update();
    if (event->button() == Qt::LeftButton && buttonRect(row).contains(event->position().toPoint()))
        activate(row);
}

void InvoiceList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    const bool onButton = row >= 0 && buttonRect(row).contains(event->position().toPoint());
    setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void InvoiceList::keyPressEvent(QKeyEvent* event)
{
    const int n = int(m_invoices.size());
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (n > 0) {
            m_current = std::clamp(m_current + (event->key() == Qt::Key_Up ? -1 : 1), 0, n - 1);
            PaintedItems::focusMoved(this, m_current);
            update();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_current);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool InvoiceList::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0 && buttonRect(row).contains(help->pos()))
            QToolTip::showText(help->globalPos(), plainTip(kHelp), this, buttonRect(row));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

int InvoiceList::paintedCount() const { return int(m_invoices.size()); }

PaintedItems::Item InvoiceList::paintedItem(int index) const
{
    Item item;
    if (index < 0 || index >= m_invoices.size())
        return item;
    const PGInvoices::I& inv = m_invoices.at(index);
    item.name = inv.number;
    item.description = BillingFmt::dayOf(inv.date) + QStringLiteral(" · ") + inv.description.value_or(QString())
                       + QStringLiteral(" · ") + BillingFmt::usd2(inv.amountUsd);
    item.rect = QRect(0, index * RowHeight, width(), RowHeight);
    item.focused = hasFocus() && index == m_current;
    if (m_busyId != inv.id)
        item.actions = {QAccessibleActionInterface::pressAction()};
    return item;
}

void InvoiceList::paintedAction(int index, const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        activate(index);
}
