/*
 * Renders the newest deployments as a small stack of rows under a heading with an optional link to
 * the full list. show() takes the head of the model's list, compares it with what was last drawn
 * and returns early when they are equal. On a difference the whole stack is replaced rather than
 * patched, which keeps the positions used for the badges right. A pointer taken from rows() is
 * therefore good only until the next rebuild.
 */
#include "user/tabs/servicecore/OverviewDeploymentsCard.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/Empty.h"
#include "kit/frames/Row.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/PGTag.h"
#include "user/tabs/servicecore/SCDeployIcon.h"
#include "kit/frames/PGHeading.h"
#include "core/servicecore/SCDeploymentsModel.h"
#include "core/servicecore/SCOverviewModel.h"
#include "kit/controls/PGPlainButton.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

OverviewDeploymentsCard::OverviewDeploymentsCard(const TabContext& ctx, std::function<void(DrawerTab)> open,
                                                 QWidget* parent)
    : Card(std::nullopt, 14, parent)
{
    auto* head = new QHBoxLayout;
    head->addWidget(
        new PGHeading(QStringLiteral("Recent Deployments"), QStringLiteral("paperplane"), Theme::brand(), std::nullopt, this));
    head->addStretch(1);
    if (SC::has(ctx, DrawerTab::deployments)) {
        m_viewAll = new PGPlainButton(QStringLiteral("View all"), Theme::muted(), 11, QString(), this);
        connect(m_viewAll, &QAbstractButton::clicked, this, [open] { open(DrawerTab::deployments); });
        head->addWidget(m_viewAll);
    }
    body()->addLayout(head);
}

int OverviewDeploymentsCard::rowCount() const { return m_count; }

void OverviewDeploymentsCard::show(const SCOverviewModel& m)
{
    // At most five small rows: built again when what they show changed.
    const QList<SCDeployment> shown = m.deps.mid(0, MaxRows);
    // `m_shown` starts without a value, which differs from an empty list, so the first call with
    // no deployments still builds the placeholder.
    if (m_shown == shown)
        return;
    m_shown = shown;
    // The old stack is destroyed later, from the event loop. Hiding it at once takes it out of the
    // layout, so old and new rows are not seen together in between.
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(this);
    auto* col = new QVBoxLayout(m_rows);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_count = 0;
    // The placeholder is not counted: with no deployments rowCount() is 0 although the stack holds
    // a widget, and with two it is 2.
    if (m.deps.isEmpty())
        col->addWidget(new Empty(QStringLiteral("No deployments yet"), m_rows));
    for (int i = 0; i < shown.size(); ++i) {
        const SCDeployment& d = shown.at(i);
        auto* row = new Row(m_rows);
        row->addWidget(new SCDeployIcon(d.status, row));
        auto* text = new QVBoxLayout;
        text->setSpacing(1);
        auto* msg = new ElideLabel(Qt::ElideRight, row);
        msg->setBaseFont(PGFont::system(12));
        Theme::setTextColor(msg, Theme::text());
        msg->setFullText(SCDeploymentsModel::messageLine(d));
        text->addWidget(msg);
        auto* hash = new Label(SCOverviewModel::shortHash(d.commitHash), row);
        // Plain text is forced because a label would otherwise guess the format and could render
        // record data as markup.
        hash->setTextFormat(Qt::PlainText);
        hash->setFont(PGFont::mono(10));
        Theme::setTextColor(hash, Theme::faint());
        text->addWidget(hash);
        row->line()->addLayout(text, 1);
        row->line()->addSpacing(6);
        // The badge depends on the row's position as well as its status, so a deployment pushed
        // down by a newer one may need another badge. The list comparison above notices such a
        // shift.
        const SCOverviewModel::Badge b = SCOverviewModel::badge(d.status, i);
        row->addWidget(new PGTag(b.text, Theme::color(b.tone), row));
        auto* times = new QWidget(row);
        // A fixed width keeps the time column equally wide from row to row, however long the texts
        // are, so the tags beside it line up.
        times->setFixedWidth(84);
        auto* tcol = new QVBoxLayout(times);
        tcol->setContentsMargins(0, 0, 0, 0);
        tcol->setSpacing(1);
        auto* when = new Label(SC::time(d.createdAt), times);
        when->setFont(PGFont::system(10));
        Theme::setTextColor(when, Theme::muted());
        auto* took = new Label(SC::durBetween(d.startedAt, d.completedAt), times);
        took->setFont(PGFont::system(10));
        Theme::setTextColor(took, Theme::faint());
        for (Label* l : {when, took}) {
            l->setTextFormat(Qt::PlainText);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tcol->addWidget(l);
        }
        row->addWidget(times);
        col->addWidget(row);
        ++m_count;
    }
    body()->addWidget(m_rows);
}
