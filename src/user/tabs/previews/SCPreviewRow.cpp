#include "user/tabs/previews/SCPreviewRow.h"

#include "core/Fmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "user/tabs/previews/PreviewsModel.h"
#include "user/tabs/previews/SCExpiryBadge.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/feedback/PGTag.h"
#include "user/tabs/servicecore/SCCompactLabel.h"
#include "user/tabs/servicecore/SCFlow.h"
#include "kit/controls/PGMiniButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The tinted square with the pull-request symbol.
QLabel* iconTile(const QColor& tone, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(28, 28);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(Icons::pixmap(QStringLiteral("arrow.triangle.pull"), tone, 13, parent->devicePixelRatioF()));
    const QColor bg = Theme::alpha(tone, 0.10);
    l->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); border-radius: 6px; }")
                         .arg(bg.red())
                         .arg(bg.green())
                         .arg(bg.blue())
                         .arg(bg.alphaF(), 0, 'f', 3));
    return l;
}

} // namespace

SCPreviewRow::SCPreviewRow(const SCPreview& p, bool busy, const Actions& a, QWidget* parent)
    : QWidget(parent), m_prNumber(p.prNumber)
{
    const QColor tone = PreviewsModel::tone(p.status);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);

    // Header.
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(iconTile(tone, this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto* title = Label::plain(PreviewsModel::title(p), PGFont::system(12.5, QFont::Medium), Theme::text(), this);
    title->setObjectName(QStringLiteral("title"));
    titleLine->addWidget(title);
    auto* badge = new PGTag(PreviewsModel::badgeText(p), tone, this);
    badge->setObjectName(QStringLiteral("status"));
    titleLine->addWidget(badge, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    if (p.prTitle && !p.prTitle->isEmpty()) {
        auto* prTitle = new ElideLabel(Qt::ElideRight, this);
        prTitle->setBaseFont(PGFont::system(11));
        Theme::setTextColor(prTitle, Theme::muted());
        prTitle->setFullText(*p.prTitle);
        texts->addWidget(prTitle);
    }
    auto* source = new QHBoxLayout;
    source->setSpacing(10);
    source->addWidget(new SCCompactLabel(QStringLiteral("arrow.triangle.branch"), p.prBranch.value_or(QString()),
                                         Theme::faint(), 10, this));
    if (p.commitHash)
        source->addWidget(Label::plain(PreviewsModel::shortCommit(*p.commitHash), PGFont::mono(10), Theme::faint(), this));
    source->addStretch(1);
    texts->addLayout(source);
    head->addLayout(texts, 1);
    col->addLayout(head);

    // Actions.
    const PreviewsModel::Items items = PreviewsModel::items(p);
    auto* host = new QWidget(this);
    auto* flow = new SCFlow(5, 6, host);
    auto add = [&](const char* name, const QString& label, const QString& symbol, const QColor& buttonTone,
                   const std::function<void()>& action, bool enabled, const QString& tip = QString()) {
        auto* b = new PGMiniButton(label, buttonTone, symbol, host);
        b->setObjectName(QLatin1String(name));
        if (!tip.isEmpty()) {
            b->setToolTip(tip);
            if (label.isEmpty())
                b->setAccessibleName(tip);
        }
        b->setEnabled(enabled);
        connect(b, &QAbstractButton::clicked, this, [action] {
            if (action)
                action();
        });
        flow->addWidget(b);
    };
    add("env", QStringLiteral("Env"), QStringLiteral("gearshape"), Theme::text(), a.env, true);
    if (items.domains)
        add("domains", QStringLiteral("Domains"), QStringLiteral("globe"), Theme::text(), a.domains, true);
    if (Fmt::date(p.expiresAt)) {
        m_expiry = new SCExpiryBadge(*p.expiresAt, host);
        m_expiry->setObjectName(QStringLiteral("expiry"));
        flow->addWidget(m_expiry);
    }
    if (items.extend)
        add("extend", QStringLiteral("Extend 1 day"), QStringLiteral("clock"), SC::sky(), a.extend, !busy,
            QStringLiteral("Keep this preview one more day"));
    if (items.open)
        add("open", QStringLiteral("Open"), QStringLiteral("arrow.up.right.square"), Theme::ok(), a.open, true);
    if (items.viewPr)
        add("viewPr", QStringLiteral("View PR"), QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::text(),
            a.viewPr, true);
    if (items.merge)
        add("merge", QStringLiteral("Merge"), QStringLiteral("arrow.triangle.merge"), SC::violet(), a.merge, !busy);
    if (items.createPr)
        add("createPr", QStringLiteral("Create PR"), QStringLiteral("arrow.triangle.pull"), SC::violet(), a.createPr,
            !busy);
    add("redeploy", QString(), QStringLiteral("arrow.clockwise"), Theme::text(), a.redeploy, !busy,
        QStringLiteral("Redeploy"));
    add("delete", QString(), QStringLiteral("trash"), Theme::bad(), a.remove, !busy, QStringLiteral("Delete"));
    col->addWidget(host);
}

QAbstractButton* SCPreviewRow::button(const QString& name) const { return findChild<QAbstractButton*>(name); }

QString SCPreviewRow::titleText() const
{
    auto* l = findChild<QLabel*>(QStringLiteral("title"));
    return l ? l->text() : QString();
}

QString SCPreviewRow::badgeText() const
{
    auto* b = findChild<PGTag*>(QStringLiteral("status"));
    return b ? b->shownText() : QString();
}
