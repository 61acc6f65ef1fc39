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

// The most recent changes the card lists.
constexpr int kRecentShown = 5;

// What a recent change says: its action, else the method and the path's last
// part. The line holds the whole texts (its label shows their slice); the
// path is searched for its last "/" only, never split whole.
QString describe(const SFAuditRow& row)
{
    if (row.action)
        return *row.action;
    const QString path = row.path.value_or(QString());
    return row.method.value_or(QString()) + QLatin1Char(' ') + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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
    // What the rows show: the first changes only, each line whole.
    QStringList key;
    for (int i = 0; i < audit.size() && i < kRecentShown; ++i) {
        const SFAuditRow& r = audit.at(i);
        key << r.id << describe(r) << r.createdAt.value_or(QString());
    }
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
    for (int i = 0; i < audit.size() && i < kRecentShown; ++i) {
        auto* h = new QHBoxLayout;
        auto* what = new ElideLabel(Qt::ElideRight);
        what->setObjectName(QStringLiteral("recentWhat"));
        what->setBaseFont(PGFont::system(11));
        Theme::setTextColor(what, Theme::text());
        what->setFullText(key.at(3 * i + 1));
        h->addWidget(what, 1);
        const auto when = Fmt::date(audit.at(i).createdAt);
        h->addWidget(Label::plain(when ? Fmt::ago(*when) : Fmt::dash(), PGFont::system(11), Theme::faint(), nullptr));
        v->addLayout(h);
    }
    addContent(m_rows);
}
