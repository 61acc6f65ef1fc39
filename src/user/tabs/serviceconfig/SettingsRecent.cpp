#include "user/tabs/serviceconfig/SettingsRecent.h"

#include "core/Fmt.h"
#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "user/tabs/serviceconfig/SFHead.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// What a recent change says: its action, else the method and the path's last part.
QString describe(const SFAuditRow& row)
{
    if (row.action)
        return *row.action;
    const QString path = row.path.value_or(QString());
    return row.method.value_or(QString()) + QLatin1Char(' ') + path.split(QLatin1Char('/')).last();
}

} // namespace

SettingsRecent::SettingsRecent(const SettingsModel* model, QWidget* parent) : Card(std::nullopt, 14, parent), m(model)
{
    addContent(new SFHead(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Recent Changes"), std::nullopt,
                          Theme::muted()));
}

void SettingsRecent::refresh()
{
    const QList<SFAuditRow>& audit = m->form().audit;
    QString key;
    for (const SFAuditRow& r : audit)
        key += r.id + QLatin1Char('|') + describe(r) + QLatin1Char('|') + r.createdAt.value_or(QString()) + QLatin1Char('\n');
    key += QString::number(audit.isEmpty());
    if (key == m_key && m_rows)
        return;
    m_key = key;
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("recentRows"));
    auto* v = new QVBoxLayout(m_rows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    if (audit.isEmpty())
        v->addWidget(Label::plain(QStringLiteral("No recent changes."), PGFont::system(11), Theme::faint(), nullptr));
    for (int i = 0; i < audit.size() && i < 5; ++i) {
        const SFAuditRow& r = audit.at(i);
        auto* h = new QHBoxLayout;
        auto* what = new ElideLabel(Qt::ElideRight);
        what->setBaseFont(PGFont::system(11));
        Theme::setTextColor(what, Theme::text());
        what->setFullText(describe(r));
        h->addWidget(what, 1);
        const auto when = Fmt::date(r.createdAt);
        h->addWidget(Label::plain(when ? Fmt::ago(*when) : Fmt::dash(), PGFont::system(11), Theme::faint(), nullptr));
        v->addLayout(h);
    }
    addContent(m_rows);
}
