// The drawing of the billing pane: each section built from the pane's state.
#include "user/billing/BillingView.h"

#include "core/Fmt.h"
#include "core/PG.h"
#include "core/Session.h"
#include "core/Timers.h"
#include "core/billing/BillingFmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGChip.h"
#include "kit/controls/PGIcon.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/PGSwitch.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PGBusy.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/PGRule.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/LoadingRow.h"
#include "user/billing/BillingFrame.h"
#include "user/billing/InvoiceList.h"
#include "user/billing/PGAddonsSection.h"
#include "user/billing/PGUsageBar.h"
#include "user/billing/TopupChip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Top-up amounts for the chips, in display order; each one also forms its chip's object name.
constexpr std::array<int, 4> kQuickAmounts{10, 25, 50, 100};
// Kept apart from the chip amounts: this set fills the auto top-up menu and has 20 where the chips
// have 25.
constexpr std::array<int, 4> kAutoAmounts{10, 20, 50, 100};

// Makes a label through `Label::plain` and names it only when asked, so labels that nothing looks
// up stay unnamed.
QLabel* text(const QString& s, const QFont& f, const QColor& c, const char* name = nullptr)
{
    QLabel* l = Label::plain(s, f, c, nullptr);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Lines of figures that should not jitter: the system font's digits are of
// equal width.
QFont tabular(qreal px, QFont::Weight w = QFont::Normal) { return PGFont::system(px, w); }

// A symbol drawn at `px` in `color`, as a label.
QLabel* symbol(const QString& name, int px, const QColor& color)
{
    auto* l = new QLabel;
    l->setPixmap(Icons::pixmap(name, color, px, 2.0));
    l->setFixedSize(px, px);
    // The label has a fixed size, so scaling makes a pixmap with more pixels than `px` fit it
    // instead of being cut off.
    l->setScaledContents(true);
    return l;
}

// A cell's caption: the title upper-cased in small faint letters.
QLabel* caption(const QString& title)
{
    // The spacing is absolute, so 1.1 pixels are added after each letter whatever the font size.
    QFont f = PGFont::system(9.5, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return Label::plain(title.toUpper(), f, Theme::faint(), nullptr);
}

// A caption, a flexible space and a symbol.
QHBoxLayout* cellHeader(const QString& title, const QString& sym)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(caption(title));
    h->addStretch(1);
    h->addWidget(symbol(sym, 12, Theme::faint()));
    return h;
}

// A column with the cell's padding; content at the top left.
QWidget* cellBox(QVBoxLayout*& col, int padding = 14)
{
    auto* w = new QWidget;
    // The caller's pointer is set to the new layout, which belongs to the returned widget. Callers
    // fill the layout and hand on the widget; they must not delete either on its own.
    col = new QVBoxLayout(w);
    col->setContentsMargins(padding, padding, padding, padding);
    col->setSpacing(0);
    // With top alignment the items keep to the upper edge when the cell is taller than its
    // content; a stretch added later takes the spare space instead.
    col->setAlignment(Qt::AlignTop);
    return w;
}

// A rounded box: by default a card on the surface colour with a hairline
// border; an invalid stroke draws none.
class Framed : public RoundedFrame {
public:
    explicit Framed(QColor fill = Theme::surface(), qreal radius = 10, QColor stroke = Theme::border())
        : RoundedFrame(radius, fill, stroke)
    {
    }
};

// The brand badge of the saved card.
class CardBadge : public QWidget {
public:
    explicit CardBadge(const QString& brand) : m_brand(brand)
    {
        // The badge is painted by hand and has no layout or size hint of its own, so its size has
        // to be set here.
        setFixedSize(46, 30);
        setObjectName(QStringLiteral("cardBrand"));
        // The brand is painted and not held in a label, so this is what a screen reader gets to
        // read.
        setAccessibleName(brand);
    }
    QString brand() const { return m_brand; }

protected:
    // The box is drawn first and the text over it, centred; the text is not shortened, so a long
    // brand may reach past the box.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 5, Theme::canvas(), Theme::alpha(Theme::white(), 0.10));
        QFont f = PGFont::system(9.5, QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        p.setFont(f);
        p.setPen(Theme::alpha(Theme::text(), 0.85));
        p.drawText(rect(), Qt::AlignCenter, m_brand);
    }

private:
    QString m_brand;
};

// Wraps the close action and the name that each banner needs. Callers that want no close action
// pass an empty function.
PGBanner* banner(const QString& s, const QColor& tone, const QString& icon, std::function<void()> onClose,
                 const char* name)
{
    auto* b = new PGBanner(s, tone, icon, std::nullopt, std::move(onClose));
    b->setObjectName(QLatin1String(name));
    return b;
}

// Plan names end up in button titles, where "&" would be taken as a shortcut mark. "A&B" turns
// into "A&&B", which is drawn as "A&B".
QString escapedTitle(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

// Puts the page together from the top down and returns it without a parent; the caller has to
// install it. The two early returns make loading and failure whole pages of their own, so the
// later sections run only on loaded state.
QWidget* BillingView::buildContent()
{
    // These point to controls of the content built last time. They are cleared before anything
    // else, so on the early returns below no code can use a control that is on its way out.
    m_amountField = nullptr;
    m_addFunds = nullptr;
    m_chips.clear();

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("billingContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // Nothing else is drawn while the first load runs, not even a notice or an error.
    if (m_state.loading) {
        auto* box = new LoadingRow(LoadingRow::busy(QMargins(40, 40, 40, 40)), std::nullopt);
        box->spinner()->setObjectName(QStringLiteral("billingSpinner"));
        col->addWidget(box);
        return content;
    }

    // Both messages may show at once, notice above error, and each is dismissed on its own.
    if (m_state.notice)
        col->addWidget(banner(*m_state.notice, Theme::brand(), QStringLiteral("checkmark"), [this] { dismissNotice(); },
                              "notice"));
    if (m_state.err)
        col->addWidget(banner(*m_state.err, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"),
                              [this] { dismissError(); }, "error"));

    if (m_state.loadFailed) {
        // The empty function leaves this banner without a close action, since the page has nothing
        // else to show.
        col->addWidget(banner(LoadFailedText, Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), {},
                              "loadFailed"));
        col->addStretch(1);
        return content;
    }

    // `*m_state.trial` is read without a check, so `showsTrial()` may be true only when a trial is
    // set.
    if (m_state.showsTrial())
        col->addWidget(trialCard(*m_state.trial));
    col->addWidget(standing());
    col->addWidget(plansPanel());

    // Made on the first full draw and kept afterwards. The callback records that the user left for
    // an add-on purchase and what to expect on return.
    if (!m_addons)
        m_addons = new PGAddonsSection(m_session, [this] { m_state.awaitingReturn = QStringLiteral("addon"); });
    col->addWidget(m_addons);
    // Visibility is set on each pass, since what the section has to show can differ from one
    // redraw to the next and a change of parent hides a widget.
    m_addons->setVisible(m_addons->hasPanel());

    auto* history = new QHBoxLayout;
    history->setSpacing(14);
    // The stretch of 1 gives the charges all the width that the invoices, fixed in
    // `invoicesPanel`, leave over. Top alignment lets the two differ in height.
    history->addWidget(historyPanel(), 1, Qt::AlignTop);
    history->addWidget(invoicesPanel(), 0, Qt::AlignTop);
    col->addLayout(history);

    // Without limits the section is left out altogether instead of being drawn with dashes.
    if (m_state.limits)
        col->addWidget(limitsPanel(*m_state.limits));
    col->addWidget(tips());

    QLabel* foot = text(QStringLiteral("Payments open in your browser on Stripe's checkout. The app never handles card details."),
                        PGFont::system(11), Theme::faint(), "footnote");
    foot->setWordWrap(true);
    col->addWidget(foot);
    return content;
}

// Takes the trial by reference and only reads it during the call; the button's lambda keeps no
// part of it.
QWidget* BillingView::trialCard(const PGTrial& t)
{
    auto* card = new Framed;
    card->setObjectName(QStringLiteral("trialCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->addWidget(text(QStringLiteral("Get $") + PG::num(t.amountUsd) + QStringLiteral(" of trial credit"),
                          PGFont::system(13, QFont::DemiBold), Theme::text(), "trialTitle"));
    QLabel* info = text(QStringLiteral("Verify a debit or credit card with Stripe. Nothing is charged; your bank may ask "
                                       "you to confirm. One trial per card."),
                        PGFont::system(11), Theme::muted());
    info->setWordWrap(true);
    lines->addWidget(info);
    // Both conditions are needed: a reason left over in another state is not shown, and a
    // rejection without a reason adds no empty line.
    if (t.state == QStringLiteral("rejected") && t.reason) {
        QLabel* reason = text(*t.reason, PGFont::system(11), Theme::warn(), "trialReason");
        reason->setWordWrap(true);
        lines->addWidget(reason);
    }
    row->addLayout(lines, 1);
    // The order matters: the busy text wins over the rejected one, so a retry reads "Opening…" and
    // not "Try another card".
    const QString title = m_state.trialBusy ? QStringLiteral("Opening…")
                          : t.state == QStringLiteral("rejected") ? QStringLiteral("Try another card")
                                                                   : QStringLiteral("Verify card");
    auto* b = new PGButton(title, PGButton::Kind::Solid, [this] { startTrial(); });
    b->setObjectName(QStringLiteral("trialButton"));
    // Goes with the text above: whenever it reads "Opening…" the button cannot start a second
    // check.
    b->setEnabled(!m_state.trialBusy);
    row->addWidget(b, 0, Qt::AlignVCenter);
    return card;
}

// Joins wallet, plan and payment in one row. Each cell is built separately and knows nothing of
// the others.
QWidget* BillingView::standing()
{
    auto* row = new BillingFrame(Qt::Horizontal);
    row->setObjectName(QStringLiteral("standing"));
    row->addCell(walletCell());
    row->addCell(planCell());
    row->addCell(payCell());
    // A fixed vertical policy keeps the row at the height its cells ask for, so spare page height
    // is not spread into it.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return row;
}

// Shows the balance and this month's spending, then the top-up controls. The amount lives in
// `m_state.topupAmount`; chips and field both write to it and then call `updateTopupControls`,
// which makes the chips and the button match.
QWidget* BillingView::walletCell()
{
    QVBoxLayout* col = nullptr;
    QWidget* cell = cellBox(col);
    cell->setObjectName(QStringLiteral("walletCell"));
    col->addLayout(cellHeader(QStringLiteral("Wallet balance"), QStringLiteral("wallet.pass")));
    col->addSpacing(8);
    // A missing wallet and a wallet without a balance both read as zero, which also gives the
    // warning colour below.
    const double balance = m_state.wallet ? m_state.wallet->balance.value_or(0) : 0;
    // The test uses the exact balance: 0.99 is drawn as a warning, 1 is not.
    col->addWidget(text(BillingFmt::usd2(balance), PGFont::mono(26, QFont::DemiBold),
                        balance < 1 ? Theme::warn() : Theme::text(), "balance"));
    if (m_state.limits && m_state.limits->spend) {
        const UsageLimits::Spend& s = *m_state.limits->spend;
        col->addSpacing(10);
        auto* line = new QHBoxLayout;
        // The budget is optional. With 12 used and no budget the line is just the amount; with a
        // budget of 50 the part "of" and the percentage and bar are added.
        QString left = QStringLiteral("This month ") + BillingFmt::usd2(s.usedUsd);
        if (s.budgetUsd > 0)
            left += QStringLiteral(" of ") + BillingFmt::usd2(s.budgetUsd);
        line->addWidget(text(left, tabular(11), Theme::muted(), "monthLine"));
        line->addStretch(1);
        if (s.budgetUsd > 0)
            line->addWidget(text(BillingFmt::rounded(s.pct) + QLatin1Char('%'), tabular(11), Theme::muted(), "monthPct"));
        col->addLayout(line);
        // The same test as for the percentage, so bar and figure appear together or not at all.
        if (s.budgetUsd > 0) {
            col->addSpacing(5);
            col->addWidget(new PGUsageBar(s.pct));
        }
    }
    col->addSpacing(14);
    col->addStretch(1);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    for (int amount : kQuickAmounts) {
        auto* chip = new TopupChip(amount);
        chip->setObjectName(QStringLiteral("chip%1").arg(amount));
        // `setText` does not emit `textEdited`, so the field's own handler will not run; the state
        // and the controls have to be updated here.
        connect(chip, &QAbstractButton::clicked, this, [this, amount] {
            m_state.topupAmount = QString::number(amount);
            // The chips are created before the field, so the handler looks the field up at click
            // time instead of capturing it.
            if (m_amountField)
                m_amountField->setText(m_state.topupAmount);
            updateTopupControls();
        });
        // Collected so that `updateTopupControls` can mark the one that matches the amount.
        m_chips.append(chip);
        chips->addWidget(chip, 1);
    }
    col->addLayout(chips);
    col->addSpacing(8);

    auto* entry = new QHBoxLayout;
    entry->setSpacing(8);
    auto* fieldBox = new Framed(Theme::canvas(), 6);
    fieldBox->setObjectName(QStringLiteral("amountBox"));
    fieldBox->setFixedHeight(32);
    auto* fl = new QHBoxLayout(fieldBox);
    fl->setContentsMargins(9, 0, 9, 0);
    fl->setSpacing(3);
    fl->addWidget(text(QStringLiteral("$"), PGFont::mono(12), Theme::faint()));
    // Starts from the stored text, so a redraw does not lose what was typed.
    auto* field = new QLineEdit(m_state.topupAmount);
    field->setObjectName(QStringLiteral("amount"));
    field->setPlaceholderText(QStringLiteral("Amount"));
    field->setAccessibleName(QStringLiteral("Amount"));
    field->setFont(PGFont::mono(12));
    field->setFrame(false);
    // The field has no frame, and its base colour is that of the box around it, so the dollar sign
    // and the number look like one input.
    Theme::setRole(field, QPalette::Base, Theme::canvas());
    Theme::setRole(field, QPalette::Text, Theme::text());
    Theme::setRole(field, QPalette::PlaceholderText, Theme::faint());
    // Listens to edits by the user only. The `setText` call inside therefore does not call this
    // handler again.
    connect(field, &QLineEdit::textEdited, this, [this, field](const QString& typed) {
        const QString kept = BillingFmt::filterAmount(typed);
        if (kept != typed) {
            // Moves the cursor back by the number of characters dropped. Typing "12a" leaves it at
            // 3; one character is removed, so it goes to 2. `setText` alone would put it at the
            // end even after an edit in the middle.
            const int cursor = field->cursorPosition() - int(typed.size() - kept.size());
            field->setText(kept);
            // Dropping more characters than stand before the cursor would give a negative
            // position, so zero is the floor.
            field->setCursorPosition(std::max(0, cursor));
        }
        // Stores the filtered text, so the state never takes over characters that the filter
        // removed.
        m_state.topupAmount = kept;
        updateTopupControls();
    });
    // Return starts the top-up whatever the button's state.
    connect(field, &QLineEdit::returnPressed, this, [this] { addFunds(); });
    fl->addWidget(field, 1);
    entry->addWidget(fieldBox, 1);
    // Set once the field exists; from here on the chips can write into it.
    m_amountField = field;

    auto* add = new PrimaryButton(QStringLiteral("Add funds"));
    add->setObjectName(QStringLiteral("addFunds"));
    // A spinner takes the place of the icon while funds are being added; the button's text stays
    // the same.
    if (m_state.addingFunds) {
        auto* busy = new PGBusy(add);
        busy->setColor(Theme::black());
        // Centres the spinner in a height of 32, the height of the amount box beside it. It is
        // placed by hand because it is a child of the button and not in a layout.
        busy->move(10, (32 - PGBusy::side) / 2);
    } else {
        add->setIcon(Icons::get(QStringLiteral("chart.line.uptrend.xyaxis"), Theme::black()));
    }
    connect(add, &QAbstractButton::clicked, this, [this] { addFunds(); });
    entry->addWidget(add);
    m_addFunds = add;
    col->addLayout(entry);
    // Has to follow the creation of chips, field and button, so that a cell built again starts
    // with the right chip marked and the button in the right state.
    updateTopupControls();
    return cell;
}

// Brings the chips and the button in line with the state. It only reads `m_state`, so it can be
// called after any change to the amount or to `addingFunds`.
void BillingView::updateTopupControls()
{
    // `std::as_const` keeps the loop from detaching the Qt list and copying it.
    for (const QPointer<QAbstractButton>& c : std::as_const(m_chips)) {
        // The comparison is on text: "25" marks the 25 chip, while "25.0" marks none. A chip that
        // has been deleted gives null here and is skipped.
        if (auto* chip = qobject_cast<TopupChip*>(c.data()))
            chip->setSelected(m_state.topupAmount == QString::number(chip->dollars()));
    }
    // Only an empty amount is ruled out here; whether the number itself is acceptable is not
    // checked at this point.
    if (m_addFunds)
        m_addFunds->setEnabled(!m_state.addingFunds && !m_state.topupAmount.isEmpty());
}

// Three cases share one layout: no subscription, a running one, and one that is cancelled but
// lasts until its period ends.
QWidget* BillingView::planCell()
{
    QVBoxLayout* col = nullptr;
    QWidget* cell = cellBox(col);
    cell->setObjectName(QStringLiteral("planCell"));
    const auto& sub = m_state.sub;

    auto* header = new QHBoxLayout;
    header->addWidget(caption(QStringLiteral("Plan")));
    header->addStretch(1);
    if (sub) {
        // `cancelledAt` is used as a flag; the date shown is the end of the period, not the day of
        // cancelling.
        Pill* chip = sub->cancelledAt
                         ? new Pill(QStringLiteral("Cancels ") + BillingFmt::dayOf(sub->currentPeriodEnd), Theme::warn())
                         : new Pill(QStringLiteral("● Active"), Theme::ok());
        chip->setObjectName(QStringLiteral("planStatus"));
        header->addWidget(chip);
    }
    col->addLayout(header);
    col->addSpacing(8);

    auto* name = new QHBoxLayout;
    name->setSpacing(8);
    // Two ways lead to "Free": no subscription at all, or one without a plan name.
    name->addWidget(text(sub && sub->planName ? *sub->planName : QStringLiteral("Free"),
                         PGFont::system(26, QFont::DemiBold), Theme::text(), "planName"),
                    0, Qt::AlignBaseline);
    // A subscription without a formatted price still gets this label, with empty text, so it can
    // be found by name.
    if (sub)
        name->addWidget(text(sub->priceFormatted.value_or(QString()), PGFont::mono(13), Theme::muted(), "planPrice"), 0,
                        Qt::AlignBaseline);
    name->addStretch(1);
    col->addLayout(name);
    col->addSpacing(10);

    if (!sub) {
        QLabel* none = text(QStringLiteral("No subscription. Pick a plan below to get monthly credits."),
                            PGFont::system(11), Theme::muted(), "noSubscription");
        none->setWordWrap(true);
        col->addWidget(none);
    } else {
        auto* renew = new QHBoxLayout;
        // The date is the same in both cases, and only the words before it tell whether the plan
        // goes on or stops there.
        renew->addWidget(text((sub->cancelledAt ? QStringLiteral("Access until ") : QStringLiteral("Renews "))
                                  + BillingFmt::dayOf(sub->currentPeriodEnd),
                              tabular(11), Theme::muted(), "renewal"));
        renew->addStretch(1);
        renew->addWidget(text(BillingFmt::daysLeft(sub->daysRemaining), tabular(11), Theme::muted(), "daysLeft"));
        col->addLayout(renew);
        col->addSpacing(5);
        // Uses the shared timer's clock, not the system time directly. The value is fixed when the
        // cell is built.
        auto* bar = new PeriodBar(
            BillingFmt::periodPct(sub->currentPeriodStart, sub->currentPeriodEnd, Timers::current()->now()));
        bar->setObjectName(QStringLiteral("periodBar"));
        col->addWidget(bar);
    }
    col->addSpacing(14);
    col->addStretch(1);

    // `sub` is read inside without a check, so this depends on `paid()` being false when there is
    // no subscription. A free plan gets no button.
    if (m_state.paid()) {
        // Cancelling leads to a question first, reactivating does not.
        PGButton* b = sub->cancelledAt
                          ? new PGButton(QStringLiteral("Reactivate"), PGButton::Kind::Solid, [this] { reactivate(); })
                          : new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet, [this] { askCancel(); });
        b->setObjectName(sub->cancelledAt ? QStringLiteral("reactivate") : QStringLiteral("cancelPlan"));
        // Disabled and busy follow one flag, whichever of the two buttons is shown.
        b->setEnabled(!m_state.cancelling);
        b->setBusy(m_state.cancelling);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(b);
        buttons->addStretch(1);
        col->addLayout(buttons);
    }
    return cell;
}

// Goes as far as the data allows: a blank box without payment data, a hint without a card,
// otherwise card and auto top-up. Each early return adds a stretch first, so the short forms keep
// their content at the top.
QWidget* BillingView::payCell()
{
    QVBoxLayout* col = nullptr;
    QWidget* cell = cellBox(col);
    cell->setObjectName(QStringLiteral("payCell"));
    col->addLayout(cellHeader(QStringLiteral("Payment method"), QStringLiteral("creditcard")));

    if (!m_state.pay) {
        col->addSpacing(10);
        // The invalid colour means no border, so this is a plain filled box in place of the card.
        auto* placeholder = new Framed(Theme::raised(), 4, QColor());
        placeholder->setObjectName(QStringLiteral("payPlaceholder"));
        placeholder->setFixedSize(160, 26);
        col->addWidget(placeholder);
        col->addStretch(1);
        return cell;
    }
    // A copy, so the values read below stay the same even if the state is replaced meanwhile.
    const PGPay pay = *m_state.pay;
    if (!pay.hasCard) {
        col->addSpacing(8);
        QLabel* none = text(QStringLiteral("No saved card. Your first top-up saves one, and auto top-up can use it after that."),
                            PGFont::system(12), Theme::muted(), "noCard");
        none->setWordWrap(true);
        col->addWidget(none);
        col->addStretch(1);
        return cell;
    }

    col->addSpacing(8);
    auto* card = new QHBoxLayout;
    card->setSpacing(10);
    // A card without a brand shows "CARD"; the upper-casing is done here, as the badge draws its
    // text unchanged.
    card->addWidget(new CardBadge(pay.brand.value_or(QStringLiteral("Card")).toUpper()));
    auto* digits = new QVBoxLayout;
    digits->setSpacing(2);
    // Missing digits leave just the dots, without any text in their place.
    digits->addWidget(text(QStringLiteral("•••• ") + pay.last4.value_or(QString()), PGFont::mono(13), Theme::text(), "last4"));
    auto* remove = new PGButton(QStringLiteral("Remove card"), PGButton::Kind::Quiet, [this] { askRemoveCard(); });
    remove->setObjectName(QStringLiteral("removeCard"));
    // Removing the card also turns auto top-up off, so it has to wait while a change to auto
    // top-up is running.
    remove->setEnabled(!m_state.autoBusy);
    digits->addWidget(remove, 0, Qt::AlignLeft);
    card->addLayout(digits);
    card->addStretch(1);
    col->addLayout(card);
    col->addSpacing(14);

    auto* box = new Framed(Theme::grey(Theme::Grey::g15), 8);
    box->setObjectName(QStringLiteral("autoTopup"));
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(10, 9, 10, 9);
    bl->setSpacing(10);
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    words->addWidget(text(QStringLiteral("Auto top-up"), PGFont::system(12, QFont::Medium), Theme::text()));
    words->addWidget(text(QStringLiteral("When the balance drops below $") + PG::num(pay.thresholdUsd), PGFont::system(11),
                          Theme::muted(), "threshold"));
    bl->addLayout(words);
    bl->addStretch(1);

    QList<PGSelect::Option> options;
    // Tells whether the current amount is among the fixed ones. For 20 the second pass sets it;
    // for 75 it stays false and 75 is added as a fifth choice.
    bool listed = false;
    for (int a : kAutoAmounts) {
        options.append({QVariant(double(a)), QStringLiteral("+$") + QString::number(a)});
        listed = listed || pay.amountUsd == double(a);
    }
    // An amount the menu does not offer is still shown as the server has it.
    if (!listed)
        options.append({QVariant(pay.amountUsd), QStringLiteral("+$") + PG::num(pay.amountUsd)});
    // The selected value is passed as a double, as are the option values, so that the two can
    // match.
    auto* amount = new PGSelect(options, QVariant(pay.amountUsd), 80);
    amount->setObjectName(QStringLiteral("autoAmount"));
    amount->setAccessibleName(QStringLiteral("Auto top-up amount"));
    // Without auto top-up the amount has no effect, so the menu is shown but locked.
    amount->setEnabled(pay.autoChargeEnabled);
    // Sends the amount alone, so this request says nothing about whether auto top-up is on.
    connect(amount, &PGSelect::picked, this,
            [this](const QVariant& v) { setAuto(QJsonObject{{"amountUsd", v.toDouble()}}); });
    bl->addWidget(amount);

    // Marks the change as running and reports it before the request is made, so the busy state
    // does not wait for the reply.
    auto* sw = new PGSwitch(pay.autoChargeEnabled, m_state.autoBusy, [this](bool on) {
        m_state.autoBusy = true;
        changed();
        // The reply may come after the view has been closed, so the callback holds a guarded
        // pointer and not `this`.
        QPointer<BillingView> self(this);
        setAuto(QJsonObject{{"enabled", on}}, [self] {
            if (self)
                self->m_state.autoBusy = false;
        });
    });
    sw->setObjectName(QStringLiteral("autoSwitch"));
    sw->setAccessibleName(QStringLiteral("Auto top-up"));
    bl->addWidget(sw);
    col->addWidget(box);
    col->addStretch(1);
    return cell;
}

// Holds the interval picker and the grid of cards. All cards are built at once, so the work grows
// with the number of plans.
QWidget* BillingView::plansPanel()
{
    const bool paid = m_state.paid();
    // The subtitle changes with the title: someone already paying is told what switching does to
    // the running plan.
    auto* panel = new PGPanel(paid ? QStringLiteral("Change plan") : QStringLiteral("Plans"),
                              paid ? QStringLiteral("Switching ends your current plan right away; the credit it gave you "
                                                    "stays in your wallet. Plan credits are used first, then your wallet.")
                                   : QStringLiteral("Plan credits are used first; anything beyond them comes out of your wallet."));
    panel->setObjectName(QStringLiteral("plansPanel"));
    auto* picker = new PGSegmented({{QStringLiteral("yearly"), QStringLiteral("Yearly · 2 months free")},
                                    {QStringLiteral("monthly"), QStringLiteral("Monthly")}},
                                   m_state.interval);
    picker->setObjectName(QStringLiteral("interval"));
    // The picker only reports the choice; the prices change when the panel is built again with the
    // new interval.
    connect(picker, &PGSegmented::picked, this, [this](const QVariant& v) { setInterval(v.toString()); });
    panel->setAccessory(picker);

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("planGrid"));
    // The cards cover this background except for the gaps of one pixel, which is how the lines
    // between them come about.
    Theme::setBackground(grid, Theme::border());
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(1);
    // Three plans give three columns and five give four. The lower bound of 1 keeps an empty list
    // from asking for zero columns.
    const int columns = std::clamp(int(m_state.plans.size()), 1, 4);
    for (int c = 0; c < columns; ++c)
        g->setColumnStretch(c, 1);
    // With four columns, index 4 starts the second row: 4 / 4 = 1 and 4 % 4 = 0.
    for (qsizetype i = 0; i < m_state.plans.size(); ++i)
        g->addWidget(planCard(m_state.plans.at(i)), int(i / columns), int(i % columns));
    // An empty grid would show as a patch of border colour, so it gets no height.
    if (m_state.plans.isEmpty())
        grid->setFixedHeight(0);
    panel->setContent(grid);
    return panel;
}

// First works out which price, which credits and whether this is the user's plan, then draws from
// those values only, so that all lines of the card agree.
QWidget* BillingView::planCard(const PGPlans::Plan& p)
{
    // A free plan is never shown as yearly, so it reads "/mo" whichever interval is picked.
    const bool yearlyView = m_state.interval == QStringLiteral("yearly") && p.price != 0;
    // Without a yearly price, ten monthly ones are taken: 20 a month gives 200 a year, and the
    // line below shows 200 / 12, about 16.67 a month.
    const double shownPrice = yearlyView ? p.yearlyPrice.value_or(p.price * 10) : p.price;
    // Here a missing value is not derived from the monthly one: a yearly plan without yearly
    // credits shows zero.
    const double shownCredits = (yearlyView ? p.yearlyCredits : p.includedCredits).value_or(0);
    // Without a subscription the plan with id "FREE" is the current one. With one, the id has to
    // match and, for a paid plan, the interval too: a monthly subscriber looking at yearly prices
    // sees the same plan as something to switch to. A subscription without an interval counts as
    // monthly.
    bool current = false;
    if (!m_state.sub)
        current = p.id == QStringLiteral("FREE");
    else if (m_state.sub->plan && *m_state.sub->plan == p.id)
        current = p.price == 0 || m_state.sub->interval.value_or(QStringLiteral("monthly")) == m_state.interval;

    QVBoxLayout* col = nullptr;
    QWidget* card = cellBox(col);
    card->setObjectName(QStringLiteral("plan:") + p.id);
    // A lighter or darker fill sets the current plan apart; the pill and the button text say the
    // same in words.
    Theme::setBackground(card, current ? Theme::grey(Theme::Grey::g26) : Theme::surface());

    auto* title = new QHBoxLayout;
    title->addWidget(text(p.name, PGFont::system(13, QFont::DemiBold), Theme::text()));
    if (p.adminOnly.value_or(false))
        title->addWidget(new PGChip(QStringLiteral("Admin only"), Theme::muted()));
    title->addStretch(1);
    if (current) {
        auto* pill = new Pill(QStringLiteral("✓ Current"), Theme::ok());
        pill->setObjectName(QStringLiteral("current"));
        title->addWidget(pill);
    }
    col->addLayout(title);
    col->addSpacing(10);

    auto* price = new QHBoxLayout;
    price->setSpacing(4);
    price->addWidget(text(QStringLiteral("$") + PG::num(shownPrice), PGFont::mono(26, QFont::DemiBold), Theme::text(), "price"),
                     0, Qt::AlignBaseline);
    price->addWidget(text(yearlyView ? QStringLiteral("/yr") : QStringLiteral("/mo"), PGFont::system(12), Theme::muted()), 0,
                     Qt::AlignBaseline);
    price->addStretch(1);
    col->addLayout(price);
    col->addSpacing(3);

    auto* terms = new QHBoxLayout;
    terms->setSpacing(0);
    if (yearlyView) {
        terms->addWidget(text(BillingFmt::usd2(shownPrice / 12) + QStringLiteral("/mo · "), PGFont::system(11), Theme::muted(),
                              "terms"));
        // The short phrase appears only when the saving amounts to two months; otherwise the sum
        // is named, with zero for a missing value.
        const QString saving = BillingFmt::twoMonthsFree(p.yearlySavings, p.price)
                                   ? QStringLiteral("2 months free")
                                   : QStringLiteral("save $") + PG::num(p.yearlySavings.value_or(0));
        terms->addWidget(text(saving, PGFont::system(11), Theme::brand(), "saving"));
    } else {
        // One space in the same font takes up the line, so a monthly card is as tall as a yearly
        // one and nothing jumps when the interval changes.
        terms->addWidget(text(QStringLiteral(" "), PGFont::system(11), Theme::muted(), "terms"));
    }
    terms->addStretch(1);
    col->addLayout(terms);
    col->addSpacing(8);

    // The free plan is told by its price, before any credits are formatted; its text does not
    // depend on the plan's data.
    const QString creditsText = p.price == 0 ? QStringLiteral("$10 launch credits")
                                             : BillingFmt::credits(shownCredits) + QStringLiteral(" credits ")
                                                   + (yearlyView ? QStringLiteral("up front, every year")
                                                                 : QStringLiteral("every month"));
    col->addWidget(text(creditsText, PGFont::system(12), Theme::alpha(Theme::text(), 0.85), "credits"));
    col->addSpacing(10);
    col->addWidget(new PGRule);
    col->addSpacing(10);

    // Each limit comes with its singular and plural, because `limitText` needs both to fit the
    // number. A new limit takes a new row here and a new array size.
    const std::array<std::tuple<std::optional<qint64>, const char*, const char*>, 4> limits{{
        {p.maxProjects, "workspace", "workspaces"},
        {p.maxServices, "deployment", "deployments"},
        {p.maxDatabases, "database", "databases"},
        {p.maxStudioSessions, "AI session", "AI sessions"},
    }};
    for (const auto& [limit, one, many] : limits) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(symbol(QStringLiteral("checkmark"), 12, Theme::muted()));
        line->addWidget(text(BillingFmt::limitText(limit, QLatin1String(one), QLatin1String(many)), PGFont::system(12),
                             Theme::muted()));
        line->addStretch(1);
        col->addLayout(line);
        col->addSpacing(6);
    }
    col->addSpacing(8);
    // Cards in one row are equally tall, and this stretch moves each button to the bottom edge, so
    // they line up.
    col->addStretch(1);

    // True only when a switch to this very plan is pending; an unset value equals no id.
    const bool mine = m_state.subscribing == p.id;
    // The title is empty while pending, since the button shows its busy state then. The other
    // cases are the current plan and an offer to switch.
    const QString label = mine ? QString() : current ? QStringLiteral("Your plan") : QStringLiteral("Switch to ") + p.name + QStringLiteral(" →");
    // Copied for the lambda, because `p` is a reference into a list that may have changed by the
    // time of the click.
    const QString id = p.id;
    auto* b = new PGButton(escapedTitle(label), current ? PGButton::Kind::Ghost : PGButton::Kind::Solid,
                           [this, id] { subscribe(id); });
    b->setObjectName(QStringLiteral("planButton"));
    // Without the arrow and the doubled ampersands that the visible title contains.
    if (!current)
        b->setAccessibleName(QStringLiteral("Switch to ") + p.name);
    b->setBusy(mine);
    // A pending switch blocks every card, so a second one cannot be started from another plan.
    b->setEnabled(!current && !m_state.subscribing);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    col->addWidget(b);
    return card;
}

// Shows one of two lists of charges. Error, spinner, empty text and rows are decided in that
// order, and an error may stand above older rows.
QWidget* BillingView::historyPanel()
{
    auto* panel = new PGPanel(QStringLiteral("Usage history"), QStringLiteral("The last ten charges"));
    panel->setObjectName(QStringLiteral("historyPanel"));
    auto* picker = new PGSegmented({{QStringLiteral("deployments"), QStringLiteral("Deployments")},
                                    {QStringLiteral("databases"), QStringLiteral("Databases")}},
                                   m_state.txTab);
    picker->setObjectName(QStringLiteral("txTab"));
    connect(picker, &PGSegmented::picked, this, [this](const QVariant& v) { setTxTab(v.toString()); });
    panel->setAccessory(picker);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Any tab value other than "deployments" selects the database list and its error, so the two
    // cannot get mixed up.
    const bool deployments = m_state.txTab == QStringLiteral("deployments");
    const QList<PGTxList::T>& list = deployments ? m_state.deployTx : m_state.dbTx;
    const std::optional<QString>& err = deployments ? m_state.deployTxErr : m_state.dbTxErr;
    // An old error is hidden while a new attempt runs. With rows present it is shown above them
    // and they stay.
    if (!m_state.txLoading && err)
        col->addWidget(loadError(*err, "txError"));
    // The spinner replaces the rows, so old charges are not shown under a newly picked tab.
    if (m_state.txLoading) {
        auto* box = new LoadingRow(LoadingRow::busy(QMargins(20, 20, 20, 20)), std::nullopt);
        box->spinner()->setObjectName(QStringLiteral("txSpinner"));
        col->addWidget(box);
    } else if (list.isEmpty() && err) {
        // The error above says why there is nothing to list.
    } else if (list.isEmpty()) {
        // The tab's value is used as a word in the sentence, so renaming it would also change this
        // text.
        QLabel* empty = text(QStringLiteral("No ") + m_state.txTab + QStringLiteral(" charges yet."), PGFont::system(12),
                             Theme::faint(), "txEmpty");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 30, 0, 30);
        col->addWidget(empty);
    } else {
        // All charges in the list are drawn; the number named in the subtitle is not enforced
        // here.
        for (const PGTxList::T& t : list) {
            auto* row = new QWidget;
            // The id makes the name unique to a charge, so one row can be found among the others.
            row->setObjectName(QStringLiteral("tx:") + t.id);
            auto* l = new QHBoxLayout(row);
            l->setContentsMargins(14, 8, 14, 8);
            l->setSpacing(10);
            auto* icon = new Framed(Theme::alpha(Theme::white(), 0.04), 6, QColor());
            icon->setObjectName(QStringLiteral("txIconBox"));
            icon->setFixedSize(26, 26);
            auto* il = new QHBoxLayout(icon);
            il->setContentsMargins(0, 0, 0, 0);
            QLabel* sym = symbol(BillingFmt::txIcon(t.type), 11, Theme::muted());
            sym->setObjectName(QStringLiteral("txIcon"));
            // A pixmap does not reveal which symbol it shows, so the name is kept as a property
            // that can be read back.
            sym->setProperty("symbol", BillingFmt::txIcon(t.type));
            il->addWidget(sym, 0, Qt::AlignCenter);
            l->addWidget(icon);
            auto* words = new QVBoxLayout;
            words->setSpacing(1);
            words->addWidget(text(t.description.value_or(QString()), PGFont::system(12.5), Theme::alpha(Theme::text(), 0.9)));
            words->addWidget(text(BillingFmt::dayOf(t.createdAt), PGFont::system(11), Theme::faint(), "txDate"));
            l->addLayout(words, 1);
            auto* amounts = new QVBoxLayout;
            amounts->setSpacing(1);
            // The colour follows the number and the text comes from the formatted string. Zero
            // counts as positive: 0 and 5 get the brand colour, -5 does not.
            QLabel* amount = text(t.amountFormatted.value_or(QString()), PGFont::mono(11.5),
                                  t.amount >= 0 ? Theme::brand() : Theme::alpha(Theme::text(), 0.9), "txAmount");
            amount->setAlignment(Qt::AlignRight);
            amounts->addWidget(amount);
            QLabel* bal = text(QStringLiteral("bal ") + t.balanceAfterFormatted.value_or(QString()), PGFont::mono(10),
                               Theme::faint());
            bal->setAlignment(Qt::AlignRight);
            amounts->addWidget(bal);
            l->addLayout(amounts);
            col->addWidget(row);
            // A line follows each row, the last one included.
            col->addWidget(new PGRule);
        }
    }
    panel->setContent(body);
    return panel;
}

// Three outcomes: the error, a hint that there is nothing yet, or a scrolling list. The first two
// return early.
QWidget* BillingView::invoicesPanel()
{
    const QList<PGInvoices::I>& list = m_state.invoices;
    auto* panel = new PGPanel(QStringLiteral("Invoices"),
                              list.isEmpty() ? QString() : QString::number(list.size()) + QStringLiteral(" on file"));
    panel->setObjectName(QStringLiteral("invoicesPanel"));
    // A fixed width, since this panel sits beside the charges with no stretch of its own.
    panel->setFixedWidth(400);
    // The error is shown only when there is nothing to list; invoices already loaded take
    // precedence over it.
    if (list.isEmpty() && m_state.invoicesErr) {
        panel->setContent(loadError(*m_state.invoicesErr, "invoicesError"));
        return panel;
    }
    if (list.isEmpty()) {
        QLabel* empty = text(QStringLiteral("Invoices appear here after your first payment."), PGFont::system(12),
                             Theme::faint(), "invoicesEmpty");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 30, 0, 30);
        panel->setContent(empty);
        return panel;
    }
    auto* rows = new InvoiceList([this](const PGInvoices::I& inv) { download(inv); });
    // Must come before the height is taken from the size hint below, as the hint depends on the
    // rows.
    rows->setInvoices(list);
    // Passes on which invoice is being downloaded, if there is one, so the list can mark it after
    // a redraw.
    rows->setBusy(m_state.dlInvoice);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the rows take the width of the viewport, so there is no need for the horizontal bar
    // switched off below.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(rows);
    // The scroll area makes its widget paint its own background, so both the rows and the viewport
    // need the surface colour.
    Theme::setBackground(rows, Theme::surface());
    Theme::setBackground(scroll->viewport(), Theme::surface());
    // As tall as the rows, up to 420: a hint of 180 gives 180 and no scrolling, a hint of 900
    // gives 420 and a scroll bar.
    scroll->setFixedHeight(std::min(420, rows->sizeHint().height()));
    panel->setContent(scroll);
    return panel;
}

// A list's failed load: why, and a retry that loads the pane again.
QWidget* BillingView::loadError(const QString& why, const char* name)
{
    // `name` sets the error of the charges apart from that of the invoices, while the text and the
    // button inside have the same names in both.
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(10);
    QLabel* label = text(why, PGFont::system(12), Theme::bad(), "loadErrorText");
    label->setWordWrap(true);
    l->addWidget(label, 1);
    auto* retry = new PGButton(QStringLiteral("Retry"), PGButton::Kind::Quiet, [this] { loadData(); });
    retry->setObjectName(QStringLiteral("loadErrorRetry"));
    l->addWidget(retry, 0, Qt::AlignVCenter);
    return box;
}

// Draws a row of three counts, plus the spending when it is known. The gaps of one pixel over the
// border colour form the dividing lines.
QWidget* BillingView::limitsPanel(const UsageLimits& l)
{
    auto* panel = new PGPanel(QStringLiteral("Usage limits"), BillingFmt::limitsSubtitle(l).value_or(QString()));
    panel->setObjectName(QStringLiteral("limitsPanel"));
    auto* row = new QWidget;
    Theme::setBackground(row, Theme::border());
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(1);
    rl->addWidget(limitCell(QStringLiteral("Deployments"), l.services), 1);
    rl->addWidget(limitCell(QStringLiteral("Running"), l.activeServices), 1);
    rl->addWidget(limitCell(QStringLiteral("Databases"), l.databases), 1);
    // The stretch of 1 on each cell makes them equally wide, thirds without this one and quarters
    // with it.
    if (l.spend)
        rl->addWidget(spendCell(*l.spend), 1);
    panel->setContent(row);
    return panel;
}

// Tells three kinds of limit apart: unknown shows a dash, -1 shows "Unlimited", and other values
// show the number.
QWidget* BillingView::limitCell(const QString& title, const std::optional<UsageLimits::UL>& ul)
{
    auto* cell = new QWidget;
    // The visible title is part of the name, so changing the wording also changes how the cell is
    // found.
    cell->setObjectName(QStringLiteral("limit:") + title);
    Theme::setBackground(cell, Theme::surface());
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    col->setAlignment(Qt::AlignTop);
    col->addWidget(caption(title));
    // No usage data is not the same as zero used, so a dash is shown and the bar is left out.
    if (!ul) {
        col->addWidget(text(Fmt::dash(), tabular(14, QFont::DemiBold), Theme::faint(), "count"));
        return cell;
    }
    // Two colours in one line: the count, then " / " and the limit.
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(text(QString::number(ul->used), tabular(14, QFont::DemiBold), Theme::text(), "used"));
    line->addWidget(text(QStringLiteral(" / ") + (ul->limit == -1 ? QStringLiteral("Unlimited") : QString::number(ul->limit)),
                         tabular(14, QFont::DemiBold), Theme::muted(), "limit"));
    line->addStretch(1);
    col->addLayout(line);
    // Keeps the division below away from zero and leaves out the bar for an unlimited count, where
    // a share has no meaning.
    if (ul->limit >= 1) {
        // Converted before dividing, as whole numbers would give zero: 3 of 12 is 25. Usage above
        // the limit is passed on as it is, so 15 of 12 gives 125.
        auto* bar = new PGUsageBar(double(ul->used) / double(ul->limit) * 100.0);
        bar->setObjectName(QStringLiteral("limitBar"));
        col->addWidget(bar);
    }
    return cell;
}

// The counterpart of `limitCell` for money. The percentage comes ready from the data and is not
// worked out from the two sums.
QWidget* BillingView::spendCell(const UsageLimits::Spend& s)
{
    auto* cell = new QWidget;
    cell->setObjectName(QStringLiteral("limit:Spend this month"));
    Theme::setBackground(cell, Theme::surface());
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(6);
    col->setAlignment(Qt::AlignTop);
    col->addWidget(caption(QStringLiteral("Spend this month")));
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addWidget(text(BillingFmt::usd2(s.usedUsd), tabular(14, QFont::DemiBold), Theme::text(), "used"));
    // Without a budget only the amount spent is shown, and the bar and percentage below are
    // dropped as well.
    if (s.budgetUsd > 0)
        line->addWidget(text(QStringLiteral(" / $") + BillingFmt::rounded(s.budgetUsd), tabular(14, QFont::DemiBold),
                             Theme::muted(), "limit"));
    line->addStretch(1);
    col->addLayout(line);
    if (s.budgetUsd > 0) {
        col->addWidget(new PGUsageBar(s.pct));
        // The higher threshold has to be tested first, or 100 would already stop at the one for
        // 80. The exact value decides: 79.9 is still muted, 80 warns, and 100 is bad.
        const QColor tone = s.pct >= 100 ? Theme::bad() : s.pct >= 80 ? Theme::warn() : Theme::muted();
        col->addWidget(text(BillingFmt::rounded(s.pct) + QLatin1Char('%'), PGFont::system(10, QFont::DemiBold), tone, "pct"));
    }
    return cell;
}

// Fixed texts that depend on no state, so the strip is the same on every redraw.
QWidget* BillingView::tips()
{
    auto* strip = new BillingFrame(Qt::Horizontal);
    strip->setObjectName(QStringLiteral("tips"));
    // One layout for both tips. Nothing is captured, so all it needs comes in as arguments.
    auto info = [](const QString& icon, const QString& title, const QString& body) {
        auto* w = new QWidget;
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(10);
        // Aligned to the top, so the symbol stays beside the title when the text wraps to several
        // lines.
        row->addWidget(symbol(icon, 14, Theme::muted()), 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(4);
        words->addWidget(Label::plain(title, PGFont::system(13, QFont::DemiBold), Theme::text(), nullptr));
        QLabel* t = Label::plain(body, PGFont::system(12), Theme::muted(), nullptr);
        t->setWordWrap(true);
        words->addWidget(t);
        // Keeps title and text together at the top when the other tip is taller.
        words->addStretch(1);
        row->addLayout(words, 1);
        return w;
    };
    strip->addCell(info(QStringLiteral("dollarsign.circle"), QStringLiteral("Pay for what runs"),
                        QStringLiteral("\"Unlimited\" means no hard caps. Databases, deployments and AI sessions are "
                                       "billed on actual use. Your monthly credits cover usage first, and anything "
                                       "beyond them is charged to your wallet.")));
    strip->addCell(info(QStringLiteral("cpu"), QStringLiteral("No throttling"),
                        QStringLiteral("CPU and memory are allocated to match what each service needs, so it scales "
                                       "with load instead of hitting a fixed ceiling.")));
    return strip;
}
