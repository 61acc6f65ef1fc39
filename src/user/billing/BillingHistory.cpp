/*
 * Builds the usage history panel in one pass from the model's current state: a picker for the two
 * lists, then an error, a spinner, an empty note or the rows. Nothing here listens for later state
 * changes, so a panel keeps showing the state it was built from. User actions go the other way:
 * the picker sets the model's tab and the retry asks it to load again.
 */
#include "user/billing/BillingHistory.h"

#include "core/billing/BillingFmt.h"
#include "core/billing/BillingModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/RoundedFrame.h"
#include "user/billing/BillingParts.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

BillingHistory::BillingHistory(BillingModel* model, QWidget* parent)
    : PGPanel(QStringLiteral("Usage history"), QStringLiteral("The last ten charges"), parent)
{
    using P = BillingParts;
    const BillingModel::State& state = model->state();
    PGPanel* panel = this;
    panel->setObjectName(QStringLiteral("historyPanel"));
    auto* picker = new PGSegmented({{QStringLiteral("deployments"), QStringLiteral("Deployments")},
                                    {QStringLiteral("databases"), QStringLiteral("Databases")}},
                                   state.txTab);
    picker->setObjectName(QStringLiteral("txTab"));
    // The lambda holds the bare model pointer, so the model has to outlive the panel. The picked
    // value is handed on as the tab's key, the string compared below.
    connect(picker, &PGSegmented::picked, this, [model](const QVariant& v) { model->setTxTab(v.toString()); });
    panel->setAccessory(picker);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Any tab value other than "deployments" selects the databases list together with its own
    // error.
    const bool deployments = state.txTab == QStringLiteral("deployments");
    const QList<PGTxList::T>& list = deployments ? state.deployTx : state.dbTx;
    const std::optional<QString>& err = deployments ? state.deployTxErr : state.dbTxErr;
    // An error is held back while a load is running. It does not replace the list: rows that are
    // still in the state follow below it.
    if (!state.txLoading && err)
        col->addWidget(P::loadError(*err, "txError", [model] { model->loadData(); }));
    // Loading takes precedence over the rows, so a list already in the state is hidden behind the
    // spinner until the panel is built with loading over.
    if (state.txLoading) {
        auto* box = new LoadingRow(LoadingRow::busy(QMargins(20, 20, 20, 20)), std::nullopt);
        box->spinner()->setObjectName(QStringLiteral("txSpinner"));
        col->addWidget(box);
    } else if (list.isEmpty() && err) {
        // The error above says why there is nothing to list.
    } else if (list.isEmpty()) {
        Label* empty = P::text(QStringLiteral("No ") + state.txTab + QStringLiteral(" charges yet."), PGFont::system(12),
                             Theme::faint(), "txEmpty");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 30, 0, 30);
        col->addWidget(empty);
    } else {
        for (const PGTxList::T& t : list) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("tx:") + t.id);
            auto* l = new QHBoxLayout(row);
            l->setContentsMargins(14, 8, 14, 8);
            l->setSpacing(10);
            auto* icon = P::framed(Theme::alpha(Theme::white(), 0.04), 6, QColor());
            icon->setObjectName(QStringLiteral("txIconBox"));
            icon->setFixedSize(26, 26);
            auto* il = new QHBoxLayout(icon);
            il->setContentsMargins(0, 0, 0, 0);
            Label* sym = P::symbol(BillingFmt::txIcon(t.type), 11, Theme::muted());
            sym->setObjectName(QStringLiteral("txIcon"));
            // A pixmap does not tell which symbol it shows, so the name is kept as a property
            // beside it.
            sym->setProperty("symbol", BillingFmt::txIcon(t.type));
            il->addWidget(sym, 0, Qt::AlignCenter);
            l->addWidget(icon);
            auto* words = new QVBoxLayout;
            words->setSpacing(1);
            // A charge without a description gets an empty label, which keeps the date on the
            // second line.
            words->addWidget(P::text(t.description.value_or(QString()), PGFont::system(12.5), Theme::alpha(Theme::text(), 0.9)));
            words->addWidget(P::text(BillingFmt::dayOf(t.createdAt), PGFont::system(11), Theme::faint(), "txDate"));
            l->addLayout(words, 1);
            auto* amounts = new QVBoxLayout;
            amounts->setSpacing(1);
            // The number only picks the colour: zero and above take the brand colour, a charge of
            // -5 the text colour. The words come from the record's formatted string, so a missing
            // one leaves the label empty.
            Label* amount = P::text(t.amountFormatted.value_or(QString()), PGFont::mono(11.5),
                                  t.amount >= 0 ? Theme::brand() : Theme::alpha(Theme::text(), 0.9), "txAmount");
            amount->setAlignment(Qt::AlignRight);
            amounts->addWidget(amount);
            Label* bal = P::text(QStringLiteral("bal ") + t.balanceAfterFormatted.value_or(QString()), PGFont::mono(10),
                               Theme::faint());
            bal->setAlignment(Qt::AlignRight);
            amounts->addWidget(bal);
            l->addLayout(amounts);
            col->addWidget(row);
            col->addWidget(new PGRule);
        }
    }
    panel->setContent(body);
}
