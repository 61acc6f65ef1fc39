/*
 * Builds a card with a fixed heading and a set of rows that show() makes anew from the dashboard
 * it is given. The rows live in one container widget, m_rows, so replacing that widget replaces
 * them together. The titles are also kept as plain strings, which lets titles() answer without
 * reading the labels.
 */
#include "user/tabs/servicecore/UsageInsightsCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/controls/PGSymbol.h"
#include "core/servicecore/SCUsageModel.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

UsageInsightsCard::UsageInsightsCard(QWidget* parent) : Card(std::nullopt, 14, parent)
{
    auto* title = new Label(QStringLiteral("Insights & Recommendations"), this);
    title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(title, Theme::text());
    body()->addWidget(title);
}

void UsageInsightsCard::show(const SCUsageDashboard& d)
{
    // deleteLater() destroys the old container only once control is back in the event loop, so it
    // is hidden first; otherwise old and new rows could be visible together. The first call has
    // nothing to remove.
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(this);
    auto* col = new QVBoxLayout(m_rows);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_titles.clear();
    for (const SCUsageModel::Insight& in : SCUsageModel::insights(d)) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(9);
        auto* sym = new PGSymbol(in.symbol, Theme::color(in.color), 13, m_rows);
        auto* symBox = new QVBoxLayout;
        // The one-pixel margin and the stretch below keep the symbol beside the title when the
        // text wraps over several lines.
        symBox->setContentsMargins(0, 1, 0, 0);
        symBox->addWidget(sym);
        symBox->addStretch(1);
        row->addLayout(symBox);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* t = new Label(in.title, m_rows);
        t->setTextFormat(Qt::PlainText);
        t->setFont(PGFont::system(12));
        Theme::setTextColor(t, Theme::text());
        auto* x = new Label(in.text, m_rows);
        x->setTextFormat(Qt::PlainText);
        x->setWordWrap(true);
        x->setFont(PGFont::system(11));
        Theme::setTextColor(x, Theme::faint());
        texts->addWidget(t);
        texts->addWidget(x);
        row->addLayout(texts, 1);
        col->addLayout(row);
        m_titles.append(in.title);
    }
    body()->addWidget(m_rows);
}
