/*
 * Fetches the add-ons on offer and those held, and draws them as a panel that is thrown away and
 * built again on each change of state. load, buy, cancel and setInterval change the members and
 * then call rebuild, which reads them all afresh; no existing row is updated in place. m_heldAt
 * stores positions in m_held, so the two must change together, before the next rebuild. Purchases
 * and cancellations run with the session as their context and can outlast this widget, so their
 * callbacks reach it through a QPointer.
 */
#include "user/billing/PGAddonsSection.h"
#include "kit/ShownText.h"

#include "core/AppEvents.h"
#include "core/PG.h"
#include "core/Session.h"
#include "core/billing/BillingFmt.h"
#include "core/paths/BillingPaths.h"
#include "core/records/billing/BillingRecords.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "user/billing/BillingLazyRows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Up to this many add-ons on offer are built as a plain column of rows; more
// are built only as they scroll into view.
constexpr qsizetype kBuiltRows = 12;

// The add-on's symbol on a faint rounded square.
class AddonIcon : public QWidget {
public:
    explicit AddonIcon(const QString& symbol) : m_symbol(symbol) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 7, Theme::alpha(Theme::white(), 0.05), QColor());
        // The pixmap is fetched at each paint with the current device pixel ratio, so it stays
        // sharp when the window moves to a screen of another scale.
        const QPixmap pm = Icons::pixmap(m_symbol, Theme::alpha(Theme::text(), 0.8), 13, devicePixelRatioF());
        p.drawPixmap(QRect((width() - 13) / 2, (height() - 13) / 2, 13, 13), pm);
    }

private:
    QString m_symbol;
};

} // namespace

PGAddonsSection::PGAddonsSection(Session* session, std::function<void()> onOpened, QWidget* parent)
    : QWidget(parent), m_session(session), m_onOpened(std::move(onOpened)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("addons"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    hide(); // nothing until a load gives add-ons on offer
    // Coming back from a checkout page shows what was bought.
    connect(AppEvents::instance(), &AppEvents::applicationActivated, this, [this] { load(); });
    load();
}

// Both prices of an add-on came with the load, so switching the interval needs a redraw but no
// request.
void PGAddonsSection::setInterval(const QString& interval)
{
    m_interval = interval;
    rebuild();
}

// The done callback runs after the rebuild, for a failed load as well as a good one. Without a
// session nothing is requested and done is not called.
void PGAddonsSection::load(std::function<void()> done)
{
    if (!m_session)
        return;
    const ApiPath path = BillingPaths::addons();
    // The server decides the lists' length: they are read off the main thread.
    m_session->api().getAside<std::optional<PGAddons>>(path, this,
                                       [this, done](const Result<std::optional<PGAddons>>& r) {
                                           // A failed load keeps what was shown and says nothing.
                                           if (r.ok() && r.value()) {
                                               m_available = r.value()->available;
                                               m_held = r.value()->held;
                                               // Until this runs, m_heldAt still holds positions in
                                               // the previous list; row() would use them to index
                                               // the new m_held, so it has to come before rebuild.
                                               indexHeld();
                                           }
                                           // Nothing sets this back to true, so later loads leave
                                           // the present panel on screen while they run. After a
                                           // failed first load the offer is still empty and
                                           // rebuild keeps the section hidden.
                                           m_loading = false;
                                           rebuild();
                                           if (done)
                                               done();
                                       }, ErrorRule::Pages);
}

// Marks the row as busy, clears the last error and asks the server for a checkout page in the
// chosen interval. The answer's address is opened in the browser; the busy mark is cleared whether
// that works or not.
void PGAddonsSection::buy(const QString& kind)
{
    if (!m_session)
        return;
    m_busy = kind;
    m_error.reset();
    rebuild();
    QPointer<PGAddonsSection> self(this);
    // The callback holds its own copy, so the function stays alive while it runs even if it
    // destroys this section. That is also why self is tested again after the call.
    const std::function<void()> onOpened = m_onOpened;
    const QJsonObject body{{"kind", kind}, {"interval", m_interval}};
    // The purchase belongs to the session: it runs to its end even when the
    // pane closes meanwhile.
    m_session->api().call<PGCheckout>(BillingPaths::addonsCheckout(), QStringLiteral("POST"), body, m_session,
                          [self, onOpened](const Result<PGCheckout>& r) {
                              std::optional<QString> error;
                              if (!r.ok())
                                  error = r.error().textOr(QStringLiteral("Could not start checkout"));
                              else if (PG::openHTTPS(r->url)) {
                                  // The page opens even when the section is gone; only the
                                  // onOpened notice is then dropped.
                                  if (self && onOpened)
                                      onOpened();
                              } else
                                  error = QStringLiteral("Could not start checkout");
                              if (!self)
                                  return;
                              self->m_error = error;
                              // An opened checkout page is not yet a holding, so no load follows
                              // here. The lists are fetched again when the application next
                              // becomes active.
                              self->m_busy.reset();
                              self->rebuild();
                          }, ErrorRule::Pages);
}

// Unlike buy, a success here is followed by a load, and the busy mark stays until that load is
// over. A failure clears the mark at once and shows the error with the row unchanged.
void PGAddonsSection::cancel(const QString& kind)
{
    if (!m_session)
        return;
    m_busy = kind;
    m_error.reset();
    rebuild();
    QPointer<PGAddonsSection> self(this);
    m_session->api().call<QByteArray>(BillingPaths::addonsCancel(), QStringLiteral("POST"), QJsonObject{{"kind", kind}},
             m_session, [self](const Result<QByteArray>& r) {
                 if (!self)
                     return;
                 if (!r.ok()) {
                     self->m_error = r.error().textOr(QStringLiteral("Could not cancel"));
                     self->m_busy.reset();
                     self->rebuild();
                     return;
                 }
                 // The row shows its new state before its spinner stops.
                 self->load([self] {
                     if (!self)
                         return;
                     self->m_busy.reset();
                     self->rebuild();
                 });
             }, ErrorRule::Pages);
}

// A monthly holding at 5 dollars that is not cancelled reads as $5/mo, then renews and the day the
// period ends; a cancelled one says ends instead. An interval other than yearly is shown as /mo,
// and a missing price as 0.
QString PGAddonsSection::holdingLine(const PGAddons::Held& h)
{
    const bool yearly = h.interval == QStringLiteral("yearly");
    return QStringLiteral("$") + PG::num(h.priceUsd.value_or(0)) + (yearly ? QStringLiteral("/yr") : QStringLiteral("/mo"))
           + QStringLiteral(" · ") + (h.cancelledAt ? QStringLiteral("ends") : QStringLiteral("renews"))
           + QLatin1Char(' ') + BillingFmt::dayOf(h.currentPeriodEnd);
}

// With 10 a month and 100 a year the saving is 12 × 10 - 100 = 20 dollars, or 2000 cents, and the
// text is "save $20".
std::optional<QString> PGAddonsSection::savingText(const PGAddons::Available& a)
{
    // In whole cents: 12 × 8.33 − 99.96 is no saving, though doubles say 1e-14.
    const auto saving = BillingFmt::yearlySavingCents(a.monthlyUsd, a.yearlyUsd);
    if (!saving || *saving <= 0)
        return std::nullopt;
    return QStringLiteral("save $") + BillingFmt::centsNum(*saving);
}

void PGAddonsSection::indexHeld()
{
    m_heldAt.clear();
    m_heldAt.reserve(m_held.size());
    // QHash::insert would replace an earlier entry, so the contains test is what keeps the first
    // one. Holdings of kinds a, b, a give a -> 0 and b -> 1.
    for (qsizetype i = 0; i < m_held.size(); ++i)
        if (!m_heldAt.contains(m_held.at(i).kind)) // the first holding of a kind counts
            m_heldAt.insert(m_held.at(i).kind, i);
}

void PGAddonsSection::rebuild()
{
    if (m_panel) {
        m_panel->hide();
        // rebuild can be running inside a click on a button or the picker of this very panel, so
        // deleting it at once would destroy the sender in the middle of its signal. Hiding it
        // first takes it out of the layout's space until the event loop deletes it.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    if (m_loading || m_available.isEmpty()) {
        hide();
        return;
    }
    auto* panel = new PGPanel(QStringLiteral("Add-ons"),
                              QStringLiteral("Bought separately from your plan. Cancel one without touching the other."));
    // The picker is new on each rebuild and takes its selection from m_interval, so the user's
    // choice survives.
    auto* picker = new PGSegmented({{QStringLiteral("monthly"), QStringLiteral("Monthly")},
                                    {QStringLiteral("yearly"), QStringLiteral("Yearly")}},
                                   m_interval);
    picker->setObjectName(QStringLiteral("addonInterval"));
    connect(picker, &PGSegmented::picked, this, [this](const QVariant& v) { setInterval(v.toString()); });
    panel->setAccessory(picker);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The error is part of the panel's content, so it is seen only while there are add-ons on
    // offer.
    if (m_error) {
        Label* e = Label::plain(*m_error, PGFont::system(11), Theme::bad(), content);
        e->setObjectName(QStringLiteral("addonError"));
        e->setWordWrap(true);
        e->setContentsMargins(14, 10, 14, 0);
        col->addWidget(e);
    }
    if (m_available.size() <= kBuiltRows) {
        for (const PGAddons::Available& a : m_available) {
            col->addWidget(row(a));
            col->addWidget(new PGRule);
        }
    } else {
        // A long offer: only the rows in view are built, each of the first
        // row's height (its rule included).
        auto* rows = new BillingLazyRows;
        rows->setObjectName(QStringLiteral("addonRows"));
        // The row's data is looked up by index when the row is made, not when the list is set up.
        // The lazy rows must therefore be replaced whenever m_available changes, which load does
        // by calling rebuild in the same callback.
        auto make = [this](int i) {
            auto* w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            l->addWidget(row(m_available.at(i)));
            l->addWidget(new PGRule);
            return w;
        };
        // The probe serves only to measure. It has no parent to free it, so it is deleted by hand.
        QWidget* probe = make(0);
        const int height = probe->sizeHint().height();
        delete probe;
        rows->setRows(int(m_available.size()), height, make);
        Theme::setBackground(rows->viewport(), Theme::surface());
        col->addWidget(rows);
    }
    panel->setContent(content);
    m_panel = panel;
    m_layout->addWidget(panel);
    // Undoes the hide from the constructor or from an earlier rebuild that had nothing to offer.
    show();
}

// Builds one row in one of three forms: not held, with price and an add button; held, with the
// holding line and a cancel button; held but cancelled, with the holding line and no button at
// all.
QWidget* PGAddonsSection::row(const PGAddons::Available& a)
{
    std::optional<PGAddons::Held> held;
    if (const auto at = m_heldAt.constFind(a.kind); at != m_heldAt.cend())
        held = m_held.at(*at);
    const bool yearly = m_interval == QStringLiteral("yearly");
    // An unset m_busy equals no kind, so no row spins. While one is set, only the row of that kind
    // is disabled and the others can still be pressed.
    const bool busy = m_busy == a.kind;

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("addon:") + a.kind);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(14);
    // Any kind other than own_servers gets the check mark, so a new kind from the server needs no
    // change here to be drawn.
    l->addWidget(new AddonIcon(a.kind == QStringLiteral("own_servers") ? QStringLiteral("server.rack")
                                                                        : QStringLiteral("checkmark")));

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(Label::plain(a.name, PGFont::system(13, QFont::DemiBold), Theme::text(), w));
    if (held) {
        auto* pill = held->cancelledAt ? new Pill(QStringLiteral("Ending"), Theme::warn())
                                       : new Pill(QStringLiteral("Active"), Theme::ok());
        pill->setObjectName(QStringLiteral("addonState"));
        nameLine->addWidget(pill);
    }
    nameLine->addStretch(1);
    text->addLayout(nameLine);
    Label* blurb = Label::plain(a.blurb.value_or(QString()), PGFont::system(12), Theme::muted(), w);
    blurb->setWordWrap(true);
    text->addWidget(blurb);
    l->addLayout(text, 1);

    if (held) {
        Label* line = Label::plain(holdingLine(*held), PGFont::mono(11.5), Theme::muted(), w);
        line->setObjectName(QStringLiteral("holding"));
        l->addWidget(line);
        if (!held->cancelledAt) {
            // The parameter refers to an element of m_available, which a later load replaces, so
            // the button's callback takes a copy of the kind.
            const QString kind = a.kind;
            auto* b = new PGButton(busy ? QString() : QStringLiteral("Cancel"), PGButton::Kind::Ghost,
                                   [this, kind] { cancel(kind); });
            b->setObjectName(QStringLiteral("addonCancel"));
            // The visible label names no add-on and is empty while busy, so assistive technology
            // gets the full name separately.
            ShownText::setAccessibleName(b, QStringLiteral("Cancel ") + a.name);
            b->setBusy(busy);
            b->setEnabled(!busy);
            l->addWidget(b);
        }
    } else {
        const double price = yearly ? a.yearlyUsd : a.monthlyUsd;
        auto* priceBox = new QHBoxLayout;
        priceBox->setSpacing(2);
        Label* amount = Label::plain(QStringLiteral("$") + PG::num(price), PGFont::mono(16, QFont::DemiBold), Theme::text(), w);
        amount->setObjectName(QStringLiteral("addonPrice"));
        priceBox->addWidget(amount, 0, Qt::AlignBaseline);
        priceBox->addWidget(Label::plain(yearly ? QStringLiteral("/yr") : QStringLiteral("/mo"), PGFont::system(12),
                                         Theme::muted(), w),
                            0, Qt::AlignBaseline);
        l->addLayout(priceBox);
        // The saving compares a year with twelve months, so it is shown beside the yearly price
        // only.
        if (yearly) {
            if (const auto saving = savingText(a)) {
                auto* pill = new Pill(*saving, Theme::ok());
                pill->setObjectName(QStringLiteral("addonSaving"));
                l->addWidget(pill);
            }
        }
        const QString kind = a.kind;
        // The interval is not captured: buy reads m_interval at the click. It matches the price on
        // the row because setInterval rebuilds the rows.
        auto* b = new PGButton(busy ? QString() : QStringLiteral("Add →"), PGButton::Kind::Solid, [this, kind] { buy(kind); });
        b->setObjectName(QStringLiteral("addonAdd"));
        ShownText::setAccessibleName(b, QStringLiteral("Add ") + a.name);
        b->setBusy(busy);
        b->setEnabled(!busy);
        l->addWidget(b);
    }
    return w;
}
