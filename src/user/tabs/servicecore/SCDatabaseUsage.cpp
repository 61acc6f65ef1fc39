/*
 * Builds the whole usage page once, then only rewrites its texts and bars. The constructor creates
 * the labels that change and files them by name in m_labels, draws the unloaded state and starts
 * the first load. load() requests the metrics and the usage record side by side and runs its
 * callback when both have ended; redraw() then passes the two optional records through
 * SCUsageModel and copies the results into the widgets. refresh() repeats that round while the old
 * figures stay on screen.
 */
#include "user/tabs/servicecore/SCDatabaseUsage.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Join.h"
#include "core/paths/DatabasePaths.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/frames/TabScroll.h"
#include "kit/feedback/Meter.h"
#include "user/tabs/servicecore/SCCell.h"
#include "user/tabs/servicecore/SCGroup.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/servicecore/SCSpinner.h"
#include "core/servicecore/SCUsageModel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>
#include <tuple>

namespace {

// The letter spacing is absolute, so it stays 1.2 px whatever font size is passed in.
QFont spaced(qreal px)
{
    QFont f = PGFont::system(px, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    return f;
}

QFrame* rule(QWidget* parent)
{
    auto* r = new QFrame(parent);
    r->setFixedHeight(1);
    r->setAutoFillBackground(true);
    Theme::setBackground(r, Theme::border());
    return r;
}

// The metering card: surface, radius 8, hairline edge.
class MeterCard : public RoundedFrame {
public:
    explicit MeterCard(QWidget* parent) : RoundedFrame(8, Theme::surface(), Theme::border(), parent) {}
};

// The footer band on the raised colour at 40 %, inside the card's bottom corners.
class Footer : public QWidget {
public:
    explicit Footer(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The inset of 1 px at the left, right and bottom leaves the card's hairline uncovered,
        // and the radius of 7 is the card's 8 less that pixel.
        const QRectF r = QRectF(rect()).adjusted(1, 0, -1, -1);
        path.addRoundedRect(r, 7, 7);
        QPainterPath top;
        // Squares off the top corners, since the band meets the card's content there. In a band 40
        // px high, r is 39 px high and this rectangle covers its upper 31 px, leaving the two 7 px
        // curves at the bottom untouched.
        top.addRect(r.adjusted(0, 0, 0, -8));
        p.fillPath(path.united(top), Theme::alpha(Theme::raised(), 0.4));
    }
};

} // namespace

SCDatabaseUsage::SCDatabaseUsage(const TabContext& ctx, Session* session, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_session(session), m_spinner(new SCSpinner), m_content(new QWidget)
{
    setObjectName(QStringLiteral("SCDatabaseUsage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new TabScroll(this);
    outer->addWidget(scroll);
    // The spinner and the content share the scroll column; redraw() shows one and hides the other
    // depending on m_loaded.
    scroll->addWidget(m_spinner);
    scroll->addWidget(m_content);

    auto* col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Files a label under the name that redraw() and shown() look it up by. redraw() uses the
    // looked-up pointers without a null check, so a name it writes to has to be registered here
    // during construction.
    auto keep = [this](const QString& name, Label* l) {
        m_labels.insert(name, l);
        return l;
    };

    // A titled section over a group of two cells.
    auto section = [&](const QString& title, QWidget* left, QWidget* right) {
        auto* box = new QVBoxLayout;
        box->setSpacing(8);
        box->addWidget(Label::plain(title.toUpper(), spaced(10.5), Theme::faint(), m_content));
        auto* group = new SCGroup(m_content);
        auto* grid = new QWidget;
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        // The 1 px spacing leaves a gap between the two cells that neither of them paints, which
        // reads as a divider.
        g->setSpacing(1);
        g->addWidget(scCell(left, 14), 0, 0);
        g->addWidget(scCell(right, 14), 0, 1);
        // Equal stretch factors give both cells half of the width, whatever their contents ask
        // for.
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
        group->setContent(grid);
        box->addWidget(group);
        col->addLayout(box);
    };
    // Builds a caption, a value label and a bar. The bar comes back through the reference, so
    // m_cpuBar and m_memBar are set as a side effect of the call and must be filled before the
    // first redraw().
    auto meter = [&](const QString& name, const QString& title, Meter*& bar) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addWidget(Label::plain(title.toUpper(), PGFont::system(10, QFont::Bold), Theme::faint(), w), 0, Qt::AlignBaseline);
        top->addStretch(1);
        top->addWidget(keep(name, Label::plain({}, PGFont::mono(15), Theme::text(), w)), 0, Qt::AlignBaseline);
        v->addLayout(top);
        bar = new Meter(0, Theme::ok(), 5, w);
        v->addWidget(bar);
        v->addWidget(Label::plain(QStringLiteral("CURRENT USAGE"), PGFont::mono(9.5), Theme::faint(), w));
        return w;
    };
    // Builds a caption over a large value, with an optional note beside it. "disk" starts empty
    // and is filled by redraw(); "bandwidth" and "io" get their fixed text here and redraw()
    // leaves them alone.
    auto big = [&](const QString& name, const QString& title, const QString& value, const QString& note, QWidget* parent) {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(3);
        v->addWidget(Label::plain(title.toUpper(), PGFont::system(10, QFont::Bold), Theme::faint(), w));
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(keep(name, Label::plain(value, PGFont::mono(17), Theme::text(), w)), 0, Qt::AlignBaseline);
        if (!note.isEmpty())
            row->addWidget(Label::plain(note, PGFont::system(10), Theme::faint(), w), 0, Qt::AlignBaseline);
        row->addStretch(1);
        v->addLayout(row);
        return w;
    };

    section(QStringLiteral("Compute Resources"), meter(QStringLiteral("cpu"), QStringLiteral("vCPU Usage"), m_cpuBar),
            meter(QStringLiteral("mem"), QStringLiteral("Memory Allocation"), m_memBar));
    // Two figures with a rule between them share the left cell, so they are stacked in a widget of
    // their own before section() wraps it.
    auto* storageLeft = new QWidget;
    auto* sl = new QVBoxLayout(storageLeft);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(12);
    sl->addWidget(big(QStringLiteral("disk"), QStringLiteral("Disk Usage"), {}, QStringLiteral("LIMIT: Unlimited"), storageLeft));
    sl->addWidget(rule(storageLeft));
    sl->addWidget(big(QStringLiteral("bandwidth"), QStringLiteral("Bandwidth"), QStringLiteral("Unlimited"), {}, storageLeft));
    // The I/O figure can be created without a parent because scCell() adopts it when section()
    // places it.
    section(QStringLiteral("Storage & I/O"), storageLeft,
            big(QStringLiteral("io"), QStringLiteral("Est. Monthly I/O"), QStringLiteral("256 OPS"), {}, nullptr));

    // Metering.
    auto* meterBox = new QVBoxLayout;
    meterBox->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(Label::plain(QStringLiteral("ACTIVE METERING"), spaced(10.5), Theme::faint(), m_content));
    head->addStretch(1);
    m_refresh = new PGPlainButton(QStringLiteral("Refresh Billing Data"), Theme::ok(), 10, QStringLiteral("arrow.clockwise"),
                                  m_content);
    connect(m_refresh, &QAbstractButton::clicked, this, &SCDatabaseUsage::refresh);
    head->addWidget(m_refresh);
    meterBox->addLayout(head);
    auto* card = new MeterCard(m_content);
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    auto* totals = new QHBoxLayout;
    totals->setContentsMargins(14, 14, 14, 14);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(Label::plain(QStringLiteral("TOTAL ACCRUED"), PGFont::system(10, QFont::Bold), Theme::faint(), card));
    left->addWidget(keep(QStringLiteral("accrued"), Label::plain({}, PGFont::mono(20), Theme::text(), card)));
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    // Both labels start empty and are filled by redraw(). The order of the tuples is the order
    // from top to bottom, with the projection's caption added below them.
    for (auto [name, f, c] : {std::tuple{QStringLiteral("minutes"), PGFont::system(10, QFont::Bold), Theme::faint()},
                              std::tuple{QStringLiteral("projection"), PGFont::mono(16), Theme::muted()}}) {
        Label* l = keep(name, Label::plain({}, f, c, card));
        l->setAlignment(Qt::AlignRight);
        right->addWidget(l);
    }
    Label* eom = Label::plain(QStringLiteral("Projected EOM"), PGFont::system(10), Theme::faint(), card);
    eom->setAlignment(Qt::AlignRight);
    right->addWidget(eom);
    totals->addLayout(left);
    totals->addStretch(1);
    totals->addLayout(right);
    cv->addLayout(totals);
    cv->addWidget(rule(card));
    auto* breakdown = new QVBoxLayout;
    breakdown->setContentsMargins(14, 14, 14, 14);
    breakdown->setSpacing(8);
    breakdown->addWidget(Label::plain(QStringLiteral("COST BREAKDOWN"), PGFont::system(10, QFont::Bold), Theme::faint(), card));
    // The name serves as the visible caption and as the key in m_labels. redraw() finds the value
    // label by the names in the model's breakdown, so the spelling here and there has to be
    // identical.
    for (const QString& name : {QStringLiteral("Compute (vCPU)"), QStringLiteral("Memory (RAM)"), QStringLiteral("Storage Volume")}) {
        auto* r = new QHBoxLayout;
        r->addWidget(Label::plain(name, PGFont::system(12), Theme::muted(), card));
        r->addStretch(1);
        r->addWidget(keep(name, Label::plain({}, PGFont::mono(12), Theme::text(), card)));
        breakdown->addLayout(r);
    }
    cv->addLayout(breakdown);
    cv->addWidget(rule(card));
    auto* footer = new Footer(card);
    auto* fl = new QHBoxLayout(footer);
    fl->setContentsMargins(10, 10, 10, 10);
    Label* ft = keep(QStringLiteral("footer"), Label::plain({}, PGFont::system(10), Theme::faint(), footer));
    ft->setAlignment(Qt::AlignCenter);
    fl->addWidget(ft);
    cv->addWidget(footer);
    meterBox->addWidget(card);
    col->addLayout(meterBox);

    // Has to come after the last keep() and after the bars and the button exist, because it
    // touches them all. With nothing loaded yet it shows the spinner and hides the content.
    redraw();
    load([this] {
        // Set once both requests have ended, even if they failed: the spinner then gives way to
        // the content, and refresh() starts to accept clicks.
        m_loaded = true;
        redraw();
    });
}

// Reads m_ctx when it is called, so a context given to setContext() takes effect at the next load.
// On a refresh the earlier records stay in place until the answers are in; a failed request then
// clears its record instead of keeping the old figures.
void SCDatabaseUsage::load(std::function<void()> done)
{
    // Both together; stored together when the second is in. A failure leaves
    // its record empty.
    auto join = Join::make(done);
    const API& api = m_session->api();
    api.getAside<SCMetrics>(DatabasePaths::metrics(m_ctx.ref.path()), this, join->part<SCMetrics>([this](const Result<SCMetrics>& r) {
        m_metrics = r.ok() ? std::optional(r.value()) : std::nullopt;
    }));
    api.getAside<SCUsage>(DatabasePaths::usage(m_ctx.ref.path()), this, join->part<SCUsage>([this](const Result<SCUsage>& r) {
        m_usage = r.ok() ? std::optional(r.value()) : std::nullopt;
    }));
}

void SCDatabaseUsage::refresh()
{
    // Ignores clicks during the first load and during a running refresh, so two loads never
    // overlap and a late answer cannot overwrite a newer one.
    if (m_refreshing || !m_loaded)
        return;
    m_refreshing = true;
    redraw();
    load([this] {
        m_refreshing = false;
        redraw();
    });
}

// Derives everything from the fields, so it can be called after any change of state. During a
// refresh m_loaded stays true: the content remains visible and only the button shows that work is
// going on.
void SCDatabaseUsage::redraw()
{
    m_spinner->setVisible(!m_loaded);
    m_content->setVisible(m_loaded);
    m_refresh->setBusy(m_refreshing);
    m_refresh->setEnabled(!m_refreshing);
    // Either record may be empty here, before loading or after a failure; the model supplies the
    // texts for that case too.
    const SCUsageModel::Database d = SCUsageModel::database(m_metrics, m_usage);
    m_labels.value(QStringLiteral("cpu"))->setText(d.cpuValue);
    m_labels.value(QStringLiteral("mem"))->setText(d.memValue);
    m_labels.value(QStringLiteral("disk"))->setText(d.diskValue);
    m_labels.value(QStringLiteral("accrued"))->setText(d.accrued);
    m_labels.value(QStringLiteral("minutes"))->setText(d.minutesLine);
    m_labels.value(QStringLiteral("projection"))->setText(d.projection);
    m_labels.value(QStringLiteral("footer"))->setText(d.footer);
    // Writes just the rows the model returns; a row absent from the breakdown keeps the text it
    // had.
    for (const auto& [name, value] : d.breakdown)
        m_labels.value(name)->setText(value);
    m_cpuBar->setValue(d.cpuBar);
    m_memBar->setValue(d.memBar);
}

QString SCDatabaseUsage::shown(const QString& name) const
{
    // QHash::value() gives a null pointer for an unknown name, which is answered with an empty
    // string.
    Label* l = m_labels.value(name);
    return l ? l->text() : QString();
}

double SCDatabaseUsage::cpuBar() const { return m_cpuBar->value(); }
double SCDatabaseUsage::memBar() const { return m_memBar->value(); }
