/*
 * Shows the reply's projects as a searchable, filterable and sortable table. The query, type
 * filter and sort direction live in the pane: the controls here only report to it, and updateRows
 * reads them back, filters the full list and refills the table. The full list and its total are
 * taken once from the reply, so a new reply needs a new widget.
 */
#include "user/monitoring/MonitoringProjects.h"
#include "kit/ShownText.h"

#include "core/PGMon.h"
#include "core/monitoring/MonitoringMath.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/PGTH.h"
#include "kit/controls/PGField.h"
#include "kit/frames/RoundedFrame.h"
#include "user/monitoring/MonitoringTable.h"
#include "user/monitoring/MonitoringView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// The total is computed from m_all, so m_all has to be declared before m_total. It covers all
// projects and is not affected by the search or the filter.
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

    auto* searchBox = new RoundedFrame(6, QColor(0x0A, 0x0A, 0x0A), QColor(0x29, 0x29, 0x29), this);
    searchBox->setObjectName(QStringLiteral("projectsSearchBox"));
    searchBox->setFixedHeight(26);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->setSpacing(5);
    auto* glass = new Label(searchBox);
    glass->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"), Theme::faint(), 10, devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("projectsSearch"));
    m_search->setFrame(false);
    ShownText::setPlaceholder(m_search, QStringLiteral("Search"));
    ShownText::setAccessibleName(m_search, QStringLiteral("Search"));
    m_search->setFont(PGFont::system(12));
    m_search->setFixedWidth(130);
    // Set before textChanged is connected, so restoring the pane's query does not report it back
    // as a new search.
    m_search->setText(m_pane->query());
    PGField::bare(m_search);
    Theme::setTextColor(m_search, Theme::text());
    Theme::setRole(m_search, QPalette::PlaceholderText, Theme::faint());
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_pane->setQuery(text); });
    searchRow->addWidget(m_search);
    header->addWidget(searchBox);

    // The first string of each pair is the value stored in the pane and passed to the filter; the
    // second is only the label. The two have to stay in step with what MonitoringMath::filtered
    // expects.
    m_filter = new PGSegmented({{QStringLiteral("all"), QStringLiteral("All")},
                                {QStringLiteral("SVC"), QStringLiteral("Services")},
                                {QStringLiteral("DB"), QStringLiteral("Databases")}},
                               m_pane->typeFilter(), this);
    m_filter->setObjectName(QStringLiteral("projectsFilter"));
    connect(m_filter, &PGSegmented::picked, this, [this](const QVariant& v) { m_pane->setTypeFilter(v.toString()); });
    header->addWidget(m_filter);

    m_sort = new PGButton(QStringLiteral("Cost"), PGButton::Kind::Ghost, this);
    m_sort->setObjectName(QStringLiteral("projectsSort"));
    m_sort->setToolTip(plainTip(QStringLiteral("Sort by cost")));
    // The button only asks the pane to flip the direction. Its arrow changes in updateRows.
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

    m_table = new MonitoringTable(m_pane, this);
    col->addWidget(m_table);
    // "No projects match.": the padding is the box's (a style sheet's box
    // model replaces a label's own contents margins when it is polished).
    m_none = new QWidget(this);
    auto* pad = new QVBoxLayout(m_none);
    pad->setContentsMargins(0, 30, 0, 30);
    auto* none = Label::plain(QStringLiteral("No projects match."), PGFont::system(12), Theme::faint(), m_none);
    none->setAlignment(Qt::AlignCenter);
    pad->addWidget(none);
    col->addWidget(m_none);
    // Comes last because it uses the search field, the filter, the sort button, the count, the
    // table and the empty note, all made above.
    updateRows();
}

QString MonitoringProjects::countText() const { return m_count->text(); }

void MonitoringProjects::updateRows()
{
    // The text is set only when it differs. While the user types, the pane may already hold the
    // same text, and setting it again would move the cursor to the end and clear the undo history.
    if (m_search->text() != m_pane->query())
        m_search->setText(m_pane->query());
    m_filter->setValue(m_pane->typeFilter());
    m_sort->setSymbol(m_pane->sortDesc() ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up"));

    // Filtering starts from the full list each time, so shortening the query brings back rows that
    // an earlier one had hidden.
    const QList<PGMonitor::Project> shown =
        MonitoringMath::filtered(m_all, m_pane->query(), m_pane->typeFilter(), m_pane->sortDesc());
    // Gives the shown and the full number of projects, next to the total of all of them.
    m_count->setText(MonitoringMath::countLine(shown.size(), m_all.size(), m_total));

    m_empty = shown.isEmpty();
    // The table gets the total of all projects, not of the shown ones, so that figure stays the
    // same while the user searches.
    m_table->setProjects(shown, m_total);
    // Exactly one of the table and the "No projects match." box is visible at a time. A reply
    // without projects shows the box as well.
    m_table->setVisible(!m_empty);
    m_none->setVisible(m_empty);
}

// Gives the ids in the order the table holds them, so filter and sort are already applied.
QStringList MonitoringProjects::rowIds() const
{
    QStringList out;
    for (const PGMonitor::Project& p : m_table->projects())
        out << p.projectId;
    return out;
}

// Row 0 counts as open, and a negative index means that no row is. The table itself is returned,
// since it also holds the open panel.
MonitoringTable* MonitoringProjects::openPanel() const { return m_table->openRow() >= 0 ? m_table : nullptr; }

// Draws only the rounded panel with its border. Qt paints child widgets after their parent, so the
// header and the table appear on top of it.
void MonitoringProjects::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Theme::drawRounded(p, QRectF(rect()), 10, Theme::surface(), Theme::border());
}
