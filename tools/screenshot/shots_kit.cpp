// "kit-gallery": every shared view of the kit in several states, for
// checking their look side by side.
#include "Screens.h"

#include "kit/frames/Card.h"
#include "kit/feedback/Empty.h"
#include "core/Fmt.h"
#include "kit/controls/GhostButton.h"
#include "kit/Icons.h"
#include "kit/Images.h"
#include "kit/frames/KV.h"
#include "kit/feedback/LogBox.h"
#include "kit/feedback/Meter.h"
#include "kit/PGFont.h"
#include "kit/feedback/Pill.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/frames/Row.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/Stat.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "kit/Theme.h"
#include "core/Timers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* caption(const QString& text, QWidget* parent = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PGFont::system(11));
    Theme::setTextColor(l, Theme::muted());
    return l;
}

QWidget* hbox(std::initializer_list<QWidget*> items, int spacing = 8, bool stretch = true)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* i : items)
        row->addWidget(i, 0, Qt::AlignVCenter);
    if (stretch)
        row->addStretch(1);
    return w;
}

Card* statsCard()
{
    auto* card = new Card(QStringLiteral("Stats"), 14);
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    g->addWidget(new Stat(QStringLiteral("Requests"), Fmt::integer(1234567), QStringLiteral("last 24 hours")), 0, 0);
    g->addWidget(new Stat(QStringLiteral("Spend"), Fmt::usd(1234.56, true), QStringLiteral("this month"), Theme::warn()),
                 0, 1);
    g->addWidget(new Stat(QStringLiteral("Errors"), Fmt::integer(42), QString(), Theme::bad()), 1, 0);
    g->addWidget(new Stat(QStringLiteral("Long value"), QStringLiteral("postgres-primary-eu-west-7f3a9c"), std::nullopt),
                 1, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    card->addContent(grid);
    return card;
}

Card* pillsCard()
{
    auto* card = new Card(QStringLiteral("Pills"), 14);
    card->setAccessory(new GhostButton(QStringLiteral("Manage")));
    QList<QWidget*> pills;
    for (const char* s : {"running", "Pending", "failed", "paused", "past_due", "completed", "complete"})
        pills << Pill::forStatus(QString::fromLatin1(s));
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget* p : pills)
        h->addWidget(p);
    h->addStretch(1);
    card->addContent(row);
    card->addContent(hbox({new Pill(QStringLiteral("info tone"), Theme::info()),
                           new Pill(QStringLiteral("<b>not bold</b>"), Theme::brand())}, 6));
    return card;
}

Card* metersCard()
{
    auto* card = new Card(QStringLiteral("Meters"), 14);
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    int r = 0;
    for (double v : {0.0, 40.0, 74.9, 75.0, 89.9, 90.0, 150.0}) {
        g->addWidget(caption(Fmt::fixed(v, 1) + QStringLiteral(" %")), r, 0);
        g->addWidget(new Meter(v), r, 1);
        ++r;
    }
    g->setColumnStretch(1, 1);
    card->addContent(grid);
    return card;
}

Card* rowsCard()
{
    auto* card = new Card(QStringLiteral("Rows and empty"), 14);
    const struct {
        const char* name;
        const char* status;
        const char* when;
    } items[] = {{"api", "running", "2024-03-05T14:07:09.120Z"},
                 {"worker", "deploying", "2024-03-04T09:00:00Z"},
                 {"cron", "failed", "2024-03-01T23:59:59+01:00"}};
    for (const auto& it : items) {
        auto* row = new Row;
        auto* name = new QLabel(QString::fromLatin1(it.name));
        name->setTextFormat(Qt::PlainText);
        name->setFont(PGFont::system(13, QFont::Medium));
        Theme::setTextColor(name, Theme::text());
        row->addWidget(name);
        row->addWidget(Pill::forStatus(QString::fromLatin1(it.status)));
        row->addStretch();
        row->addWidget(caption(Fmt::stamp(QString::fromLatin1(it.when))));
        card->addContent(row);
    }
    card->addContent(new Empty(QStringLiteral("No deployments yet.")));
    return card;
}

Card* buttonsCard()
{
    auto* card = new Card(QStringLiteral("Buttons"), 14);
    auto* pressedPrimary = new PrimaryButton(QStringLiteral("Pressed"));
    pressedPrimary->setDown(true);
    auto* pressedGhost = new GhostButton(QStringLiteral("Pressed"));
    pressedGhost->setDown(true);
    auto* disabled = new PrimaryButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* withIcon = new GhostButton(QStringLiteral("Refresh"));
    withIcon->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    auto* iconOnly = new GhostButton;
    iconOnly->setAccessibleName(QStringLiteral("Delete"));
    iconOnly->setIcon(Icons::get(QStringLiteral("trash"), Theme::bad()));
    auto* primaryIcon = new PrimaryButton(QStringLiteral("Deploy"));
    primaryIcon->setIcon(Icons::get(QStringLiteral("paperplane.fill"), QColor(0, 0, 0)));
    card->addContent(hbox({new PrimaryButton(QStringLiteral("Create service")), pressedPrimary, primaryIcon, disabled}));
    card->addContent(hbox({new GhostButton(QStringLiteral("Cancel")), pressedGhost, withIcon, iconOnly,
                           new GhostButton(QStringLiteral("Save && close"))}));
    return card;
}

Card* iconsCard()
{
    auto* card = new Card(QStringLiteral("Symbols"), 14);
    const QStringList names = {
        "shippingbox", "arrow.clockwise", "safari", "cylinder", "person.crop.circle", "gearshape", "globe",
        "lock.shield", "key.fill", "terminal", "server.rack", "externaldrive", "cpu", "memorychip", "bolt.horizontal",
        "leaf", "checkmark.circle.fill", "xmark.circle.fill", "exclamationmark.triangle.fill", "xmark.octagon.fill",
        "info.circle", "clock", "creditcard", "dollarsign.circle", "chart.line.uptrend.xyaxis", "waveform.path.ecg",
        "point.3.connected.trianglepath.dotted", "wifi.router", "doc.on.doc", "trash", "pencil", "paperplane.fill",
        "pin.fill", "lock.fill", "folder.fill", "bell", "sparkles", "hammer", "tablecells", "magnifyingglass"};
    const QColor tones[] = {Theme::text(), Theme::muted(), Theme::brand(), Theme::ok(), Theme::warn(), Theme::bad(),
                            Theme::info()};
    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    int i = 0;
    for (const QString& n : names) {
        auto* l = new QLabel;
        l->setPixmap(Icons::pixmap(n, tones[i % 7], 18, grid->devicePixelRatioF()));
        l->setToolTip(n);
        l->setFixedSize(18, 18);
        g->addWidget(l, i / 10, i % 10);
        ++i;
    }
    auto* unknown = new QLabel;
    unknown->setPixmap(Icons::pixmap(QStringLiteral("no.such.symbol"), Theme::text(), 18));
    unknown->setFixedSize(18, 18);
    g->addWidget(unknown, i / 10, i % 10);
    card->addContent(grid);
    auto* big = hbox({});
    for (const char* n : {"exclamationmark.triangle.fill", "checkmark.circle.fill", "shippingbox", "person.2"}) {
        auto* l = new QLabel;
        l->setPixmap(Icons::pixmap(QString::fromLatin1(n), Theme::text(), 36, grid->devicePixelRatioF()));
        big->layout()->addWidget(l);
    }
    card->addContent(big);
    return card;
}

Card* imagesCard()
{
    auto* card = new Card(QStringLiteral("Packaged images"), 14);
    auto* word = new QLabel;
    const QPixmap wm = Images::bundled(QStringLiteral("wordmark-white"));
    word->setPixmap(wm.scaledToHeight(22, Qt::SmoothTransformation));
    auto* mark = new QLabel;
    mark->setPixmap(Images::bundled(QStringLiteral("mark-white")).scaled(18, 18, Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation));
    card->addContent(hbox({word, mark, caption(QStringLiteral("wordmark 22 px, mark 18 px"))}, 14));
    return card;
}

Card* formattersCard()
{
    auto* card = new Card(QStringLiteral("Formatters"), 14);
    const QDateTime now = Timers::current()->now();
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("stamp"), Fmt::stamp(QStringLiteral("2024-03-05T14:07:09.120Z"))},
        {QStringLiteral("stamp (date only)"), Fmt::stamp(QStringLiteral("2024-03-05"))},
        {QStringLiteral("usd"), Fmt::usd(-1234.56, false) + QStringLiteral("  ") + Fmt::usd(0.125, true)},
        {QStringLiteral("bytes"), Fmt::bytes(1234567890.0) + QStringLiteral("  ") + Fmt::bytes(532.0)},
        {QStringLiteral("gb"), Fmt::gb(99.96) + QStringLiteral("  ") + Fmt::gb(150.0)},
        {QStringLiteral("span / ago"), Fmt::span(1000000) + QStringLiteral("  ") + Fmt::ago(now.addSecs(-3600), now)},
    };
    for (const auto& [k, v] : rows)
        card->addContent(new KV(k, v, true));
    return card;
}

QWidget* drawerKit()
{
    auto* card = new Card(QStringLiteral("Drawer tab kit"), 14);
    auto* tab = new TabScroll;
    tab->setMinimumHeight(440);
    auto* err = new StatusLine;
    err->setStatus(QStringLiteral("Could not save the variables: the value of PORT must be a number between 1 and "
                                  "65535, and <b>markup</b> is shown as typed."),
                   QStringLiteral("Saved."));
    tab->addWidget(err);
    auto* done = new StatusLine;
    done->setDone(QStringLiteral("Restarted."));
    tab->addWidget(done);
    auto* none = new StatusLine; // takes no room
    tab->addWidget(none);
    auto* kvs = new QWidget;
    auto* col = new QVBoxLayout(kvs);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new KV(QStringLiteral("Host"), QStringLiteral("db-7f3a9c.internal"), true));
    col->addWidget(new KV(QStringLiteral("Connection URL"),
                          QStringLiteral("postgres://app:s3cr3t@db-7f3a9c.internal.bremlo.example:5432/production"
                                         "?sslmode=require"),
                          true));
    col->addWidget(new KV(QStringLiteral("Region"), QStringLiteral("Frankfurt (eu-central)")));
    tab->addWidget(kvs);
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("#%1 [build] step %2/40 done in %3 ms").arg(i, 2, 10, QLatin1Char('0')).arg(i).arg(i * 37);
    lines << QStringLiteral("a very long line that does not wrap: ") + QString(120, QLatin1Char('='));
    auto* log = new LogBox(lines.join(QLatin1Char('\n')));
    log->setFixedHeight(130);
    tab->addWidget(log);
    auto* empty = new LogBox;
    empty->setFixedHeight(44);
    tab->addWidget(empty);
    card->addContent(tab);
    return card;
}

QWidget* makeGallery()
{
    auto* screen = new Screen(QStringLiteral("Kit gallery"));
    screen->setSubtitle(QStringLiteral("Every shared view, in several states"));
    screen->setLoading(true);
    screen->setLoadedAt(Timers::current()->now().addSecs(-5 * 60));
    screen->setError(QStringLiteral("Request failed (502). <b>Bad gateway</b> & friends are shown as typed."));

    auto* content = new QWidget;
    auto* cols = new QHBoxLayout(content);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(14);
    auto* right = new QVBoxLayout;
    right->setSpacing(14);
    for (QWidget* w : std::initializer_list<QWidget*>{statsCard(), pillsCard(), metersCard(), rowsCard(), imagesCard()})
        left->addWidget(w);
    left->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{buttonsCard(), iconsCard(), formattersCard(), drawerKit()})
        right->addWidget(w);
    right->addStretch(1);
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    screen->setContent(content);
    return screen;
}

} // namespace

static ShotRegistrar reg("kit-gallery", {1100, 1500}, [](ShotEnv& env) {
    env.settleMs = 300;
    return makeGallery();
});
