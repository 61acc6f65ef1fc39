/*
 * Draws the platform's health as one page from two independent loads, the health record and the
 * disk history. A new health record goes through prepare, which builds its table rows and stores
 * record and rows together in m_shown before rebuild runs; new history needs no rows and calls
 * rebuild directly. rebuild makes the whole page afresh from m_shown and the latest history, so
 * state that must outlast it, such as whether the error log is open, is held in the view. Loading,
 * error and load time on the Screen come from the health loader alone.
 */
#include "admin/HealthView.h"
#include "kit/ShownText.h"

#include "admin/AdminKit.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/admin/AdminCharts.h"
#include "core/admin/AdminFigures.h"
#include "core/admin/AdminLists.h"
#include "core/paths/AdminPaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/charts/LinePlot.h"
#include "kit/controls/Label.h"
#include "kit/feedback/LogBox.h"
#include "kit/feedback/Meter.h"
#include "kit/frames/Card.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/Screen.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The box of the last error-log lines, collapsed until `open` says; `open`
// follows the disclosure so a rebuilt box opens as the last one was left.
QWidget* errorLog(const QList<QString>& lines, bool* open, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(4);
    auto* toggle = new QToolButton(box);
    toggle->setObjectName(QStringLiteral("healthErrorToggle"));
    toggle->setText(ShownText::held(AdminFigures::errorLogLabel(lines)));
    toggle->setCheckable(true);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setFont(PGFont::system(12));
    Theme::setTextColor(toggle, Theme::muted());
    col->addWidget(toggle);
    // Every line whole (a stack trace can run long), painted where in view.
    LogBox::Look look = LogBox::Look::lines(Theme::muted());
    look.fill = Theme::canvas();
    look.fontPx = 10;
    look.pad = 8;
    auto* text = new LogBox(look, AdminFigures::errorLogText(lines), box);
    text->setObjectName(QStringLiteral("healthErrorLines"));
    ShownText::setAccessibleName(text->view(), QStringLiteral("Last error lines"));
    text->setFixedHeight(220);
    text->hide();
    col->addWidget(text);
    // `open` is written on later clicks, long after this function has returned, so it must point
    // to something that outlives the box; rebuild passes a member of the view. With `text` as
    // context, the connection ends when the log box is destroyed.
    QObject::connect(toggle, &QToolButton::toggled, text, [toggle, text, open](bool shown) {
        toggle->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
        text->setVisible(shown);
        *open = shown;
    });
    // Must follow the connect: if *open is true, this emits toggled, and the handler turns the
    // arrow and shows the text. If it is false, the button is already unchecked, nothing is
    // emitted and the box stays collapsed as built.
    toggle->setChecked(*open);
    return box;
}

} // namespace

HealthView::HealthView(Session* session, QWidget* parent)
    : QWidget(parent), m_session(session), m_health(new Loader<Health>(this)),
      m_history(new Loader<HealthHistory>(this)), m_screen(new Screen(QStringLiteral("Health"), this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("Host, Docker, Postgres, processes and nodes"));
    connect(m_screen, &Screen::refreshRequested, this, &HealthView::load);
    connect(m_health, &LoaderBase::changed, this, &HealthView::showState);
    connect(m_health, &LoaderBase::dataChanged, this, &HealthView::prepare);
    // History that arrives before any health record is shown only redraws the spinner or the empty
    // screen; the chart appears with the first page.
    connect(m_history, &LoaderBase::dataChanged, this, &HealthView::rebuild);
    // Only needed until the first page is up: it shows the spinner when loading starts and clears
    // it if loading ends without data. Later refreshes leave the page alone.
    connect(m_health, &LoaderBase::loadingChanged, this, [this] {
        if (!m_shown)
            rebuild();
    });
    showState();
    rebuild();
    load();
}

void HealthView::load()
{
    if (!m_session)
        return;
    // The two requests may finish in either order, as rebuild copes with either one missing.
    m_health->load(m_session->api(), AdminPaths::health());
    m_history->load(m_session->api(), AdminPaths::healthHistory());
}

void HealthView::showState()
{
    // Nothing here reads m_history, so a history load that fails shows no error; the chart is
    // drawn from whatever history data there is, or left out.
    m_screen->setLoading(m_health->loading);
    m_screen->setError(m_health->hasError() ? std::optional<QString>(m_health->error) : std::nullopt);
    m_screen->setLoadedAt(m_health->loadedAt);
}

QWidget* HealthView::gauge(const QString& label, std::optional<double> percent, const QString& sub, QWidget* parent)
{
    auto* tile = new RoundedFrame(parent);
    tile->setObjectName(QStringLiteral("healthGauge"));
    auto* col = new QVBoxLayout(tile);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    QFont labelFont = PGFont::system(10, QFont::DemiBold);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    head->addWidget(Label::plain(label.toUpper(), labelFont, Theme::faint(), tile));
    head->addStretch(1);
    QFont valueFont = PGFont::system(16, QFont::DemiBold);
    head->addWidget(Label::plain(AdminFigures::percent(percent), valueFont, Theme::text(), tile));
    col->addLayout(head);
    // An unknown percentage draws an empty meter, while the text above is given the empty value
    // itself and can tell it from a real 0.
    col->addWidget(new Meter(percent.value_or(0), tile));
    col->addWidget(Label::plain(sub, PGFont::system(11), Theme::muted(), tile));
    return tile;
}

LinePlot* HealthView::diskPlot(const QList<HealthHistory::Point>& points, QWidget* parent)
{
    auto* plot = new LinePlot(parent);
    plot->setObjectName(QStringLiteral("healthDiskChart"));
    plot->setFixedHeight(140);
    const QList<AdminCharts::Sample> samples = AdminCharts::diskSamples(points);
    double maxGb = 0;
    qint64 t0 = 0, t1 = 0;
    // The first sample sets both ends of the time range and the others widen it, so the samples
    // need not be sorted for the range to be right.
    for (int i = 0; i < samples.size(); ++i) {
        const qint64 t = samples.at(i).at.toMSecsSinceEpoch();
        t0 = i == 0 ? t : std::min(t0, t);
        t1 = i == 0 ? t : std::max(t1, t);
        maxGb = std::max(maxGb, samples.at(i).gb);
    }
    const QList<double> ticks = AdminCharts::ticks(maxGb);
    // The last tick is the top of the chart, and heights are fractions of it: with a last tick of
    // 100, a sample of 50 GB sits at 0.5. Without a positive tick the top is 1, which avoids
    // dividing by zero.
    const double top = ticks.isEmpty() || ticks.last() <= 0 ? 1 : ticks.last();
    // Maps a time to 0 at the first sample and 1 at the last, so a quarter of the way through
    // gives 0.25. If all samples share one moment there is no range to divide by, and they go in
    // the middle.
    const auto xOf = [t0, t1](qint64 t) { return t1 > t0 ? double(t - t0) / double(t1 - t0) : 0.5; };
    LinePlot::Series line;
    line.color = Theme::brand();
    line.width = 1.5;
    line.areaFill = Theme::alpha(Theme::brand(), 0.12);
    for (const AdminCharts::Sample& s : samples)
        line.points << QPointF(xOf(s.at.toMSecsSinceEpoch()), std::clamp(s.gb / top, 0.0, 1.0));
    line.points = LinePlot::thin(line.points, 800);
    QList<LinePlot::YTick> yTicks;
    // One decimal only for a fraction below 10: 2.5 keeps its decimal, while 3 and 12.5 are
    // written with none.
    for (double v : ticks)
        yTicks << LinePlot::YTick{v / top, Fmt::fixed(v, v < 10 && v != std::floor(v) ? 1 : 0), QString(), true};
    QList<LinePlot::XMark> xMarks;
    if (t1 > t0) {
        const QLocale english(QLocale::English);
        // Marks stand at local midnights, beginning with the day after the first sample, since
        // that day's own midnight would normally lie left of the chart. Samples from Monday 15:00
        // to Thursday 09:00 give marks for Tuesday, Wednesday and Thursday.
        QDate day = QDateTime::fromMSecsSinceEpoch(t0).date().addDays(1);
        const QDate last = QDateTime::fromMSecsSinceEpoch(t1).date();
        for (; day <= last; day = day.addDays(1))
            xMarks << LinePlot::XMark{xOf(QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch()), english.toString(day, QStringLiteral("ddd"))};
    }
    plot->setData({line}, yTicks, xMarks);
    return plot;
}

HealthView::Shown HealthView::shownOf(const Health& h)
{
    // The five lists start empty, and a part missing from the record leaves its list so. The order
    // of the initialisers is that of the fields in Shown.
    Shown s{h, {}, {}, {}, {}, {}};
    if (h.docker)
        s.docker = AdminLists::docker(*h.docker);
    if (h.postgres)
        s.tables = AdminLists::tables(h.postgres->topTables.value_or(QList<Health::Table>{}));
    s.processes = AdminLists::processes(h.pm2.value_or(QList<Health::PM2>{}));
    if (h.nodes)
        s.nodes = AdminLists::nodes(*h.nodes);
    if (h.docker && h.docker->top10Volumes)
        s.volumes = AdminLists::volumes(*h.docker->top10Volumes);
    return s;
}

void HealthView::prepare()
{
    if (!m_health->data)
        return;
    // A copy for the builder to own, since the loader's data may change before the rows are done.
    const Health h = *m_health->data;
    // Processes, nodes and volumes decide whether the work goes aside; the Docker rows and the
    // Postgres tables are not consulted.
    const bool aside = AdminLists::anyLong(h.pm2.value_or(QList<Health::PM2>{}), h.nodes.value_or(QList<Health::Node>{}),
                                           h.docker && h.docker->top10Volumes ? *h.docker->top10Volumes
                                                                              : QList<Health::Volume>{});
    AdminLists::build(this, &m_builds, aside, [h] { return shownOf(h); }, [this](Shown shown) {
        // rebuild reads m_shown, so the new value goes in first. The previous one is held until
        // its page has been replaced, then given away to be released.
        std::optional<Shown> before = std::exchange(m_shown, std::move(shown));
        rebuild();
        if (before)
            API::dropAside(std::move(before)); // the last hold of a long list's records
    });
}

void HealthView::rebuild()
{
    // The chart belongs to the page being replaced. Clearing the pointer first means diskChart
    // gives null when the new page has no chart or only a spinner is shown.
    m_chart = nullptr;
    if (!m_shown) {
        // A record whose rows are still being built shows the spinner too.
        m_screen->setContent(m_health->loading || m_health->data ? AdminKit::spinnerBlock() : nullptr);
        return;
    }
    // Read from m_shown and not from the loader, so that a redraw caused by the history still
    // pairs this record with its own rows while a newer one is being built.
    const Health& h = m_shown->record;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // 1. The host.
    auto* hostRow = new QHBoxLayout;
    hostRow->setSpacing(10);
    if (h.host) {
        if (h.host->disk)
            hostRow->addWidget(gauge(QStringLiteral("Disk"), h.host->disk->percent, AdminFigures::diskSub(*h.host->disk), box), 1);
        if (h.host->mem)
            hostRow->addWidget(gauge(QStringLiteral("Memory"), h.host->mem->percent, AdminFigures::memorySub(*h.host->mem), box), 1);
        // Unlike the disk and memory gauges, the load tile is added whenever there is a host. All
        // of them have stretch 1 and share the width equally.
        const AdminFigures::Tile load = AdminFigures::loadTile(*h.host);
        hostRow->addWidget(AdminKit::tiles({load}, 1, box), 1);
    }
    col->addLayout(hostRow);

    // 2. Seven days of disk use.
    if (m_history->data && m_history->data->points && m_history->data->points->size() >= 2) {
        // Reached only with two points or more, as one point makes no line.
        auto* card = new Card(QStringLiteral("Disk used, last 7 days"), 14, box);
        m_chart = diskPlot(*m_history->data->points, card);
        card->addContent(m_chart);
        col->addWidget(card);
    }

    // 3. Docker and Postgres.
    QWidget* docker = h.docker ? AdminKit::listCard(QStringLiteral("Docker"), m_shown->docker, std::nullopt) : nullptr;
    QWidget* pg = h.postgres ? AdminKit::listCard(AdminFigures::postgresTitle(*h.postgres), m_shown->tables, std::nullopt)
                             : nullptr;
    // With only one of the two cards, an empty widget takes the second place, so the card is still
    // laid out as half of a pair. With neither, nothing is added.
    if (docker && pg)
        col->addWidget(AdminKit::pair(docker, pg, 0, box));
    else if (docker || pg)
        col->addWidget(AdminKit::pair(docker ? docker : pg, new QWidget, 0, box));

    // 4. Processes with the error log.
    Card* processes = AdminKit::listCard(QStringLiteral("Processes"), m_shown->processes, std::nullopt);
    // The processes card is added even when its list is empty, but the log box only when there are
    // lines. It is handed m_errorLogOpen, so a box opened before a refresh opens again after it.
    if (h.pm2Errors && h.pm2Errors->lines && !h.pm2Errors->lines->isEmpty())
        processes->addContent(errorLog(*h.pm2Errors->lines, &m_errorLogOpen, processes));
    col->addWidget(processes);

    // 5. Nodes; 6. the largest volumes.
    if (h.nodes && !h.nodes->isEmpty())
        col->addWidget(AdminKit::listCard(QStringLiteral("Nodes"), m_shown->nodes, std::nullopt));
    // Left out altogether when there are no volumes, like the nodes card above.
    if (h.docker && h.docker->top10Volumes && !h.docker->top10Volumes->isEmpty())
        col->addWidget(AdminKit::listCard(QStringLiteral("Largest volumes"), m_shown->volumes, std::nullopt));
    m_screen->setContent(box);
}
