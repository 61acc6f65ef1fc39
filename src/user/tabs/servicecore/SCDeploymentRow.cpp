#include "user/tabs/servicecore/SCDeploymentRow.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/PGTag.h"
#include "user/tabs/servicecore/SCCompactLabel.h"
#include "user/tabs/servicecore/SCDeployIcon.h"
#include "kit/controls/PGMiniButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString firstLine(const QString& s) { return s.section(QLatin1Char('\n'), 0, 0); }

} // namespace

QWidget* SCDeploymentRow::meta(const SCDeployment& d, qreal size, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const qreal px = size - 1;
    row->addWidget(Label::plain(SCDeploymentsModel::shortHash(d.commitHash), PGFont::mono(px), Theme::faint(), w));
    if (d.branch)
        row->addWidget(new SCCompactLabel(QStringLiteral("arrow.triangle.branch"), firstLine(*d.branch), Theme::faint(), px, w));
    if (d.author)
        row->addWidget(Label::plain(firstLine(*d.author), PGFont::system(px), Theme::faint(), w));
    if (d.environment)
        row->addWidget(new SCCompactLabel(QStringLiteral("globe"), firstLine(*d.environment), Theme::faint(), px, w));
    row->addStretch(1);
    return w;
}

SCDeploymentRow::SCDeploymentRow(const SCDeployment& d, bool busy, std::function<void()> onLogs,
                                 std::function<void()> onAction, QWidget* parent)
    : QWidget(parent), m_d(d)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 8); // 1 px of the top is the hairline
    row->setSpacing(10);
    row->addWidget(new SCDeployIcon(d.status, this));

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* msg = new ElideLabel(Qt::ElideRight, this);
    msg->setBaseFont(PGFont::system(12));
    Theme::setTextColor(msg, Theme::text());
    msg->setFullText(firstLine(d.commitMessage.value_or(QStringLiteral("Deployment"))));
    text->addWidget(msg);
    text->addWidget(meta(d, 10.5, this));
    row->addLayout(text, 1);
    row->addSpacing(6);

    const SCDeploymentsModel::Badge b = SCDeploymentsModel::badge(d);
    m_badge = new PGTag(b.text, b.tone, this);
    row->addWidget(m_badge);

    auto* times = new QWidget(this);
    times->setFixedWidth(112);
    auto* tcol = new QVBoxLayout(times);
    tcol->setContentsMargins(0, 0, 0, 0);
    tcol->setSpacing(1);
    auto* when = Label::plain(SC::timeY(d.createdAt), PGFont::system(10), Theme::muted(), times);
    when->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tcol->addWidget(when);
    auto* took = Label::plain(d.durationSec ? SC::dur(d.durationSec) : QString(), PGFont::system(10), Theme::faint(), times);
    took->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tcol->addWidget(took);
    row->addWidget(times);

    m_logs = new PGMiniButton(QStringLiteral("Logs"), Theme::text(), QStringLiteral("doc.text"), this);
    connect(m_logs, &QAbstractButton::clicked, this, [onLogs] { onLogs(); });
    row->addWidget(m_logs);

    switch (SCDeploymentsModel::action(d)) {
    case SCDeploymentsModel::RowAction::rollBack:
    case SCDeploymentsModel::RowAction::rerun: {
        const bool rollBack = SCDeploymentsModel::action(d) == SCDeploymentsModel::RowAction::rollBack;
        // While this row's own re-deploy runs the symbol gives way to "…"
        // and the button stays disabled until that request has ended.
        m_action = new PGMiniButton(rollBack ? QStringLiteral("Roll back") : QStringLiteral("Re-run"), Theme::text(),
                                    busy ? QString() : QStringLiteral("arrow.counterclockwise"), this);
        if (busy)
            m_action->setText(m_action->text() + QStringLiteral(" …"));
        m_action->setEnabled(!busy);
        break;
    }
    case SCDeploymentsModel::RowAction::compare:
        m_action = new PGMiniButton(QStringLiteral("Compare"), Theme::text(), QStringLiteral("arrow.left.arrow.right"), this);
        break;
    }
    connect(m_action, &QAbstractButton::clicked, this, [onAction] { onAction(); });
    row->addWidget(m_action);
}

void SCDeploymentRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), Theme::alpha(Theme::border(), 0.5));
}
