#include "user/monitoring/MonitoringProjects.h"

#include "core/PGMon.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/PGTH.h"
#include "user/monitoring/MonitoringMath.h"
#include "user/monitoring/MonitoringResources.h"
#include "user/monitoring/MonitoringRowButton.h"
#include "user/monitoring/MonitoringView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The project's initial in a faint rounded square.
class Avatar : public QWidget {
public:
    Avatar(const QString& letter, QWidget* parent) : QWidget(parent), m_letter(letter) { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 7, Theme::alpha(Theme::white(), 0.04), QColor());
        p.setFont(PGFont::system(12, QFont::DemiBold));
        p.setPen(Theme::alpha(Theme::text(), 0.8));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// The project's share of the total: a brand capsule over a faint track.
class ShareBar : public QWidget {
public:
    ShareBar(double share, QWidget* parent) : QWidget(parent), m_share(share)
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::alpha(Theme::white(), 0.05));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        p.setBrush(Theme::brand());
        const qreal w = std::min<qreal>(MonitoringMath::shareBarWidth(m_share, width()), width());
        p.drawRoundedRect(QRectF(0, 0, w, height()), 2, 2);
    }

private:
    double m_share;
};

QLabel* figure(const QString& text, int width, QWidget* parent)
{
    auto* l = Label::plain(text, PGFont::mono(11.5), Theme::alpha(Theme::text(), 0.85), parent);
    l->setFixedWidth(width);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

MonitoringProjects::MonitoringProjects(MonitoringView* pane, const PGMonitor& reply, QWidget* parent)
    : QWidget(parent), m_pane(pane), m_all(reply.projects.value_or(QList<PGMonitor::Project>())),
      m_total(MonitoringMath::total(m_all))
{
    setObjectName(QStringLiteral("monitoringProjects"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header: title and counts, search, type filter, sort.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label::plain(QStringLiteral("Projects"), PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    m_count = Label::plain(QString(), PGFont::system(11), Theme::muted(), this);
    m_count->setObjectName(QStringLiteral("projectsCount"));
    titles->addWidget(m_count);
    header->addLayout(titles);
    header->addStretch(1);

    auto* searchBox = new QWidget(this);
    searchBox->setObjectName(QStringLiteral("projectsSearchBox"));
    searchBox->setFixedHeight(26);
    searchBox->setStyleSheet(QStringLiteral("#projectsSearchBox { background: #0A0A0A; border: 1px solid #292929;"
                                            " border-radius: 6px; }"));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->setSpacing(5);
    auto* glass = new QLabel(searchBox);
    glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), Theme::faint(), 10, devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("projectsSearch"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    m_search->setFont(PGFont::system(12));
    m_search->setFixedWidth(130);
    m_search->setText(m_pane->query());
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    Theme::setTextColor(m_search, Theme::text());
    Theme::setRole(m_search, QPalette::PlaceholderText, Theme::faint());
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_pane->setQuery(text); });
    searchRow->addWidget(m_search);
    header->addWidget(searchBox);

    m_filter = new PGSegmented({{QStringLiteral("all"), QStringLiteral("All")},
                                {QStringLiteral("SVC"), QStringLiteral("Services")},
                                {QStringLiteral("DB"), QStringLiteral("Databases")}},
                               m_pane->typeFilter(), this);
    m_filter->setObjectName(QStringLiteral("projectsFilter"));
    connect(m_filter, &PGSegmented::picked, this, [this](const QVariant& v) { m_pane->setTypeFilter(v.toString()); });
    header->addWidget(m_filter);

    m_sort = new PGButton(QStringLiteral("Cost"), PGButton::Kind::Ghost, this);
    m_sort->setObjectName(QStringLiteral("projectsSort"));
    m_sort->setToolTip(QStringLiteral("Sort by cost"));
    connect(m_sort, &QAbstractButton::clicked, this, [this] { m_pane->toggleSort(); });
    header->addWidget(m_sort);
    col->addLayout(header);
    col->addWidget(new PGRule(this));

    // Column heads.
    auto* heads = new QHBoxLayout;
    heads->setContentsMargins(14, 7, 14, 7);
    heads->setSpacing(14);
    heads->addWidget(new PGTH(QStringLiteral("Project"), std::nullopt, false, this));
    heads->addWidget(new PGTH(QStringLiteral("vCPU-min"), 110, true, this));
    heads->addWidget(new PGTH(QStringLiteral("GB-min"), 110, true, this));
    heads->addWidget(new PGTH(QStringLiteral("Cost"), 220, false, this));
    // The chevron's room as a widget, so the layout spacing before it is the
    // rows' too (a spacer item gets none).
    auto* chevronRoom = new QWidget(this);
    chevronRoom->setFixedWidth(16);
    heads->addWidget(chevronRoom);
    col->addLayout(heads);
    col->addWidget(new PGRule(this));

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    col->addLayout(m_body);
    updateRows();
}

QString MonitoringProjects::countText() const { return m_count->text(); }

void MonitoringProjects::updateRows()
{
    if (m_search->text() != m_pane->query())
        m_search->setText(m_pane->query());
    m_filter->setValue(m_pane->typeFilter());
    m_sort->setSymbol(m_pane->sortDesc() ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up"));

    const QList<PGMonitor::Project> shown =
        MonitoringMath::filtered(m_all, m_pane->query(), m_pane->typeFilter(), m_pane->sortDesc());
    m_count->setText(MonitoringMath::countLine(shown.size(), m_all.size(), m_total));

    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(this);
    m_body->addWidget(m_rows);
    auto* list = new QVBoxLayout(m_rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_rowIds.clear();
    m_rowButtons.clear();
    m_openPanel = nullptr;
    m_empty = shown.isEmpty();
    for (const PGMonitor::Project& p : shown) {
        const bool open = m_pane->expanded() == p.projectId;
        list->addWidget(projectRow(p, MonitoringMath::share(p, m_total), open));
        list->addWidget(new PGRule(m_rows));
    }
    if (m_empty) {
        // The padding is the box's: a style sheet's box model replaces a
        // label's own contents margins when it is polished.
        auto* box = new QWidget(m_rows);
        auto* pad = new QVBoxLayout(box);
        pad->setContentsMargins(0, 30, 0, 30);
        auto* none = Label::plain(QStringLiteral("No projects match."), PGFont::system(12), Theme::faint(), box);
        none->setAlignment(Qt::AlignCenter);
        pad->addWidget(none);
        list->addWidget(box);
    }
}

QWidget* MonitoringProjects::projectRow(const PGMonitor::Project& p, double share, bool open)
{
    auto* row = new QWidget(m_rows);
    row->setObjectName(QStringLiteral("projectRow"));
    if (open)
        Theme::setBackground(row, Theme::alpha(Theme::white(), 0.012));
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(14);
    auto* button = new MonitoringRowButton(line, row);
    button->setObjectName(QStringLiteral("projectRowButton"));
    button->setText(QString(p.projectName).replace(QLatin1Char('&'), QStringLiteral("&&"))); // no mnemonic

    // Name cell.
    auto* name = new QHBoxLayout;
    name->setSpacing(10);
    name->addWidget(new Avatar(MonitoringMath::initial(p.projectName), button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    auto* nameLabel = Label::plain(p.projectName, PGFont::system(13, QFont::Medium), Theme::text(), button);
    // The chip follows the name; a long name gives way before the chip does.
    nameLabel->setMinimumWidth(1);
    nameLine->addWidget(nameLabel, 0);
    if (const std::optional<MonitoringMath::Transfer> t = MonitoringMath::transfer(p)) {
        auto* chip = new PGChip(t->text, Theme::warn(), false, button);
        chip->setObjectName(QStringLiteral("transferChip"));
        chip->setToolTip(plainTip(t->tip));
        chip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        nameLine->addWidget(chip, 0);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    texts->addWidget(Label::plain(MonitoringMath::resourceCounts(p), PGFont::system(11), Theme::muted(), button));
    name->addLayout(texts, 1);
    line->addLayout(name, 1);

    line->addWidget(figure(PGMon::fmt(p.vcpuMinutes.value_or(0), 2), 110, button));
    line->addWidget(figure(PGMon::fmt(p.memoryGBMinutes.value_or(0), 2), 110, button));

    // Cost and share.
    auto* costCell = new QWidget(button);
    costCell->setAttribute(Qt::WA_TransparentForMouseEvents, false); // the bar's tooltip
    costCell->setFixedWidth(220);
    auto* cost = new QHBoxLayout(costCell);
    cost->setContentsMargins(0, 0, 0, 0);
    cost->setSpacing(10);
    auto* amount = Label::plain(PGMon::usdFine(p.totalCost), PGFont::mono(11.5, QFont::DemiBold), Theme::text(), costCell);
    amount->setFixedWidth(86);
    cost->addWidget(amount);
    auto* bar = new ShareBar(share, costCell);
    bar->setToolTip(MonitoringMath::shareTip(share));
    cost->addWidget(bar, 1);
    line->addWidget(costCell);

    auto* chevron = new QLabel(button);
    chevron->setFixedWidth(16);
    chevron->setPixmap(Icons::pixmap(open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                     Theme::muted(), 11, devicePixelRatioF()));
    line->addWidget(chevron);

    const QString id = p.projectId;
    connect(button, &QAbstractButton::clicked, this, [this, id] { m_pane->toggleExpanded(id); });
    col->addWidget(button);
    m_rowIds.append(id);
    m_rowButtons.append(button);

    if (open) {
        auto* panel = new MonitoringResources(m_pane, p, row);
        m_openPanel = panel;
        col->addWidget(panel);
    }
    return row;
}

void MonitoringProjects::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 10, Theme::surface(), Theme::border());
}
