/*
 * Fills the invoices panel once from the model's state, ending in one of three contents: a load
 * error with a retry, a note that there are no invoices, or a scrolling list. Picking an invoice
 * in the list passes it to the model's download.
 */
#include "user/billing/BillingInvoices.h"

#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/billing/BillingParts.h"
#include "user/billing/InvoiceList.h"

#include "kit/controls/Label.h"
#include <QScrollArea>

BillingInvoices::BillingInvoices(BillingModel* model, QWidget* parent)
    : PGPanel(QStringLiteral("Invoices"),
              model->state().invoices.isEmpty()
                  ? QString()
                  : QString::number(model->state().invoices.size()) + QStringLiteral(" on file"),
              parent)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    const QList<PGInvoices::I>& list = state.invoices;
    PGPanel* panel = this;
    panel->setObjectName(QStringLiteral("invoicesPanel"));
    panel->setFixedWidth(400);
    // The error shows only when there is nothing to list; invoices already in the state are shown
    // in its place.
    if (list.isEmpty() && state.invoicesErr) {
        panel->setContent(P::loadError(*state.invoicesErr, "invoicesError", [model] { model->loadData(); }));
        return;
    }
    if (list.isEmpty()) {
        Label* empty = P::text(QStringLiteral("Invoices appear here after your first payment."), PGFont::system(12),
                             Theme::faint(), "invoicesEmpty");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 30, 0, 30);
        panel->setContent(empty);
        return;
    }
    auto* rows = new InvoiceList([model](const PGInvoices::I& inv) { model->download(inv); });
    rows->setInvoices(list);
    rows->setBusy(state.dlInvoice);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(rows);
    Theme::setBackground(rows, Theme::surface());
    Theme::setBackground(scroll->viewport(), Theme::surface());
    // The rows are filled in above because their size hint sets this height: 150 px of rows give a
    // 150 px area, 900 px give 420 and a scroll bar.
    scroll->setFixedHeight(std::min(420, rows->sizeHint().height()));
    panel->setContent(scroll);
}
