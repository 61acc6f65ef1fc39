/*
 * Builds the bell's popup once and refills it from the bell's state. The constructor lays out the
 * fixed parts: a scroll area, the invitation cards and the box with the transfer cards. rebuild()
 * then replaces the alerts and the empty line, hands new lists to the cards, measures the column
 * and places the window. Data comes in only from the bell's inbox, invites and transfers. Clicks
 * and answers go back as calls on the bell, whose changed signal leads to the next rebuild() while
 * the panel is visible. Closing ends in hideEvent(), which brings the bell's open state into line.
 */
#include "user/people/InboxPanel.h"

#include "core/Timers.h"
#include "core/people/PeopleRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PGBusy.h"
#include "user/people/InboxBell.h"
#include "user/people/InboxCards.h"
#include "user/people/PeopleStyle.h"
#include "user/people/SBRunsText.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The most lines an alert's title takes.
constexpr int inboxAlertTitleLines = 4;

// One alert: the whole row is a button.
class AlertRow : public QAbstractButton {
public:
    // The unread state is copied here, so a row doesn't follow later changes to its alert; the
    // next rebuild() makes new rows instead.
    AlertRow(const SBInboxItem& item, QWidget* parent) : QAbstractButton(parent), m_unread(item.isUnread())
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The title is shown by a child widget and not as the button's own text, so the name for
        // assistive technology is set by hand.
        ShownText::setAccessibleName(this, item.title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        if (m_unread) {
            // An empty widget that only reserves the dot's place in the layout. paintEvent() finds
            // it by its object name and paints the circle there, so the name here and the one
            // there must stay the same.
            auto* dot = new QWidget(this);
            dot->setFixedSize(6, 11);
            dot->setObjectName(QStringLiteral("unreadDot"));
            row->addWidget(dot, 0, Qt::AlignTop);
        }
        auto* col = new QVBoxLayout;
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        // The title wraps onto a few lines, the body onto two; a longer text
        // ends in "…".
        auto* title = new SBRunsText({{item.title, PGFont::system(12, m_unread ? QFont::Medium : QFont::Normal),
                                       m_unread ? Theme::text() : PeopleStyle::lightColor()}},
                                     this, inboxAlertTitleLines);
        title->setObjectName(QStringLiteral("alertTitle"));
        col->addWidget(title);
        if (item.body && !item.body->isEmpty()) {
            auto* body = new SBRunsText({{*item.body, PGFont::system(11), Theme::faint()}}, this, 2);
            body->setObjectName(QStringLiteral("alertBody"));
            col->addWidget(body);
        }
        col->addWidget(Label::plain(
            PeopleRules::alertTime(item.createdAt, item.isResolved(), Timers::current()->now()), PGFont::system(10),
            PeopleStyle::dimColor(), this));
        row->addLayout(col, 1);
        // A press on the title or the body would otherwise go to that child and not to the button.
        // This has to come after the children are made, since findChildren() sees only those that
        // exist by now.
        for (QWidget* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (item.isResolved()) {
            // The effect covers the row with its children and what paintEvent() draws, so a
            // resolved alert is shown at half strength as a whole.
            auto* fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(0.5);
            setGraphicsEffect(fade);
        }
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An invalid QColor is passed as the fill of a read alert. The border doubles as the focus
        // mark: brand coloured with the keyboard focus, a faint white without it.
        Theme::drawRounded(p, QRectF(rect()), 8, m_unread ? Theme::alpha(Theme::grey(Theme::Grey::zinc900), 0.6) : QColor(),
                           hasFocus() ? Theme::alpha(Theme::brand(), 0.5) : Theme::alpha(Theme::white(), 0.04));
        if (auto* dot = findChild<QWidget*>(QStringLiteral("unreadDot"))) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::white());
            // The circle is 6 px high and starts 5 px down in the 11 px place, so it ends at the
            // place's lower edge: with the place at y 10 it covers 10 + 5 = 15 to 21.
            p.drawEllipse(QRectF(dot->x(), dot->y() + 5, 6, 6));
        }
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_unread;
};

// A plain text button ("Mark all read").
class TextButton : public QAbstractButton {
public:
    explicit TextButton(const QString& t) : QAbstractButton(nullptr)
    {
        setText(ShownText::held(t));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(PGFont::system(10, QFont::Medium));
        // Makes Qt repaint the button when the mouse enters or leaves, which paintEvent() needs
        // because its colour depends on underMouse().
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 4, fm.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(underMouse() || hasFocus() ? Theme::text() : Theme::muted());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// The bell is the parent and so owns the panel. Qt::Popup makes a press outside arrive at this
// window, which mousePressEvent() relies on.
InboxPanel::InboxPanel(InboxBell* bell) : QFrame(bell, Qt::Popup), m_bell(bell)
{
    setFixedWidth(panelWidth);
    setAutoFillBackground(true);
    Theme::setBackground(this, Theme::raised());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll);

    // The content stays: the alerts section and the "No pending invites"
    // line are made again on each change, the cards change in place.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_content = content;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(0);
    m_column->addWidget(heading(QStringLiteral("Pending Invites"), nullptr, content));
    m_invites = new InboxCards(InboxCards::Kind::Invites,
                               [bell](const QString& id, bool accept) { bell->respondInvite(id, accept); }, content);
    m_column->addWidget(m_invites);
    // Heading and cards share one box, so rebuild() can hide the whole section, its 12 px top
    // margin included, with one call.
    m_transfersBox = new QWidget(content);
    auto* transfers = new QVBoxLayout(m_transfersBox);
    transfers->setContentsMargins(0, 12, 0, 0);
    transfers->setSpacing(0);
    transfers->addWidget(heading(QStringLiteral("Ownership Transfers"), nullptr, m_transfersBox));
    m_transfers = new InboxCards(InboxCards::Kind::Transfers,
                                 [bell](const QString& id, bool accept) { bell->respondTransfer(id, accept); },
                                 m_transfersBox);
    transfers->addWidget(m_transfers);
    m_column->addWidget(m_transfersBox);
    // Takes up spare height under the sections, so they stay at the top and aren't spread out.
    m_column->addStretch(1);
    m_scroll->setWidget(content);

    // A hidden panel skips the work, because present() rebuilds before it shows the panel again.
    connect(bell, &InboxBell::changed, this, [this] {
        if (isVisible())
            rebuild();
    });
}

void InboxPanel::present()
{
    // Comes before show(), so the window has its contents, size and position when it appears.
    rebuild();
    show();
    raise();
    activateWindow();
}

void InboxPanel::dismiss()
{
    if (isVisible())
        hide();
}

// Dismissal and a press outside both hide the window, so this is where the bell learns of either.
// The isOpen() check leaves out the call when the bell already counts itself closed.
void InboxPanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_bell->isOpen())
        m_bell->setOpen(false);
}

void InboxPanel::mousePressEvent(QMouseEvent* event)
{
    // A press on the bell itself closes the panel and must not reach the bell
    // again (it would open the panel at once).
    if (!rect().contains(event->position().toPoint())) {
        const QRect anchor(m_bell->mapToGlobal(QPoint(0, 0)), m_bell->size());
        // Qt normally sends the press that closes a popup on to the widget under it. The attribute
        // is set again at each outside press, so a press elsewhere clears what an earlier one on
        // the bell left. It must be set before the base class call, which closes the popup.
        setAttribute(Qt::WA_NoMouseReplay, anchor.contains(event->globalPosition().toPoint()));
    }
    QFrame::mousePressEvent(event);
}

void InboxPanel::place()
{
    // Under the bell when it fits, else above it; always on the screen.
    const QPoint below = m_bell->mapToGlobal(QPoint(m_bell->width() / 2, m_bell->height() + 4));
    // Centred under the bell: for a bell 30 px wide the 320 px panel starts 15 - 160 = 145 px left
    // of the bell's left edge.
    QPoint topLeft(below.x() - width() / 2, below.y());
    if (QScreen* screen = m_bell->screen()) {
        const QRect area = screen->availableGeometry();
        if (topLeft.y() + height() > area.bottom())
            topLeft.setY(m_bell->mapToGlobal(QPoint(0, 0)).y() - 4 - height());
        // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 the
        // largest left edge is 1919 - 320 + 1 = 1600. std::max keeps the upper bound from falling
        // below the lower one, which std::clamp doesn't allow; a panel wider than the area then
        // starts at its left edge.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        // Also catches a panel moved above the bell without enough room there: it is pushed down
        // to the area's top and may then cover the bell.
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(topLeft);
}

QWidget* InboxPanel::heading(const QString& title, QWidget* accessory, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 6);
    QFont f = PGFont::system(10, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    row->addWidget(Label::plain(title.toUpper(), f, PeopleStyle::dimColor(), box));
    row->addStretch(1);
    if (accessory) {
        // The box takes ownership here, so a caller may pass an accessory without a parent, as
        // alertsSection() does.
        accessory->setParent(box);
        row->addWidget(accessory);
    }
    col->addLayout(row);
    auto* rule = new QWidget(box);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    Theme::setBackground(rule, Theme::grey(Theme::Grey::zinc800));
    col->addWidget(rule);
    col->addSpacing(8);
    return box;
}

// Makes a new section from the inbox at each call. It is parented to the content, but rebuild()
// puts it in the column and later removes it.
QWidget* InboxPanel::alertsSection()
{
    InboxBell* bell = m_bell;
    auto* box = new QWidget(m_content);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(0);
    QWidget* accessory = nullptr;
    if (bell->unread() >= 1) {
        auto* mark = new TextButton(QStringLiteral("Mark all read"));
        mark->setObjectName(QStringLiteral("markAllRead"));
        connect(mark, &QAbstractButton::clicked, bell, [bell] { bell->markAllRead(); });
        accessory = mark;
    }
    col->addWidget(heading(QStringLiteral("Alerts"), accessory, box));
    for (int i = 0; i < bell->inbox().size(); ++i) {
        if (i > 0)
            col->addSpacing(4);
        col->addWidget(alertRow(bell->inbox().at(i), box));
    }
    return box;
}

// The order matters: old widgets leave the column first, then the new contents go in, and only
// then is the height measured and the window placed.
void InboxPanel::rebuild()
{
    InboxBell* bell = m_bell;
    // Deleted later: the button that caused this change may still be running.
    for (QPointer<QWidget>* old : {&m_alerts, &m_noInvites}) {
        // Two changes can come before the event loop has deleted an old widget, which is then met
        // here twice. That is harmless: it is already out of the column, and repeated
        // deleteLater() calls delete it once. After the deletion the QPointer reads null.
        if (*old) {
            (*old)->hide();
            m_column->removeWidget(*old);
            (*old)->setParent(nullptr); // out of the content at once
            (*old)->deleteLater();
        }
    }
    if (!bell->inbox().isEmpty()) {
        m_alerts = alertsSection();
        m_column->insertWidget(0, m_alerts);
    }
    if (bell->invites().isEmpty()) {
        auto* none = Label::plain(QStringLiteral("No pending invites"), PGFont::system(12), Theme::faint(), m_content);
        none->setAlignment(Qt::AlignCenter);
        none->setObjectName(QStringLiteral("noInvites"));
        none->setContentsMargins(0, 14, 0, 14);
        // The index is looked up because it shifts with the alerts: the cards are at 1 without
        // that section and at 2 with it. Either way the line lands between the heading and the
        // cards.
        m_column->insertWidget(m_column->indexOf(m_invites), none);
        m_noInvites = none;
    }

    QList<InboxCards::Card> invites;
    invites.reserve(bell->invites().size());
    for (const SBPendingInvites::I& i : bell->invites())
        invites.append({i.id, PeopleRules::displayName(i.inviter), PeopleRules::refName(i.project),
                        bell->respondingInvite() == i.id});
    m_invites->setCards(std::move(invites));
    // With no invitations the line above stands in for the cards, while the heading stays.
    m_invites->setVisible(!bell->invites().isEmpty());

    QList<InboxCards::Card> transfers;
    transfers.reserve(bell->transfers().size());
    for (const SBPendingTransfers::T& t : bell->transfers())
        transfers.append({t.id, PeopleRules::displayName(t.from), PeopleRules::refName(t.project),
                          bell->respondingTransfer() == t.id});
    m_transfers->setCards(std::move(transfers));
    m_transfersBox->setVisible(!bell->transfers().isEmpty());

    // As tall as the content, up to the cap; longer content scrolls.
    m_column->activate();
    // A column whose height depends on its width is asked for the height at the panel's real
    // width, as its size hint may be meant for another one.
    const int wanted = m_column->hasHeightForWidth() ? m_column->heightForWidth(panelWidth)
                                                     : m_content->sizeHint().height();
    // A wanted height of 400 gives a 400 px view without a bar, 700 gives 560 px and a bar.
    m_scroll->setFixedHeight(std::min(wanted, maxHeight));
    m_scroll->setVerticalScrollBarPolicy(wanted > maxHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Must come before place(), which works from the window's width() and height().
    adjustSize();
    place();
}

QWidget* InboxPanel::alertRow(const SBInboxItem& item, QWidget* parent)
{
    auto* row = new AlertRow(item, parent);
    // The alert is captured by value, so a click opens the one this row shows even if the bell's
    // list has changed meanwhile.
    connect(row, &QAbstractButton::clicked, m_bell, [bell = m_bell, item] { bell->openAlert(item); });
    return row;
}
