#include "user/people/InboxPanel.h"

#include "core/Timers.h"
#include "core/people/PeopleRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/RoundedFrame.h"
#include "user/people/InboxBell.h"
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

QColor cardFill() { return Theme::alpha(Theme::grey(Theme::Grey::zinc900), 0.5); }

// The most lines an alert's title takes.
constexpr int inboxAlertTitleLines = 4;
// A card's text is as wide as the panel inside its margins and the card's padding.
constexpr int inboxCardTextWidth = InboxPanel::panelWidth - 2 * 8 - 2 * 12;

// A rounded card with a fill and a 1 px border inside the same shape.
class Card : public RoundedFrame {
public:
    Card(QColor fill, QColor stroke, QWidget* parent) : RoundedFrame(8, fill, stroke, parent) {}
};

// One alert: the whole row is a button.
class AlertRow : public QAbstractButton {
public:
    AlertRow(const SBInboxItem& item, QWidget* parent) : QAbstractButton(parent), m_unread(item.isUnread())
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        ShownText::setAccessibleName(this, item.title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        if (m_unread) {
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
        for (QWidget* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (item.isResolved()) {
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
        Theme::drawRounded(p, QRectF(rect()), 8, m_unread ? Theme::alpha(Theme::grey(Theme::Grey::zinc900), 0.6) : QColor(),
                           hasFocus() ? Theme::alpha(Theme::brand(), 0.5) : Theme::alpha(Theme::white(), 0.04));
        if (auto* dot = findChild<QWidget*>(QStringLiteral("unreadDot"))) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::white());
            p.drawEllipse(QRectF(dot->x(), dot->y() + 5, 6, 6));
        }
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_unread;
};

// Accept or Decline: a symbol and a title on a tinted rounded fill.
class ResponseButton : public QAbstractButton {
public:
    ResponseButton(const QString& title, const QString& icon, QColor tone, bool spinner, QWidget* parent)
        : QAbstractButton(parent), m_title(ShownText::held(title)), m_icon(icon), m_tone(tone)
    {
        setText(ShownText::held(title));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(28);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (spinner) {
            m_spinner = new PGBusy(this);
            m_spinner->setColor(tone);
            m_spinner->setFixedSize(10, 10);
        }
    }
    void setBusy(bool busy)
    {
        m_busy = busy;
        if (m_spinner)
            m_spinner->setVisible(busy);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 7, 7);
        p.fillPath(path, Theme::alpha(m_tone, 0.2));
        if (hasFocus()) {
            p.setPen(QPen(Theme::alpha(m_tone, 0.7), 1));
            p.drawPath(path);
        }
        const QFont f = PGFont::system(12, QFont::Medium);
        const QFontMetrics fm(f);
        const int tw = ShownText::advance(fm, m_title);
        const int total = 10 + 5 + tw;
        int x = (width() - total) / 2;
        const bool spin = m_busy && m_spinner;
        if (spin)
            m_spinner->move(x, (height() - 10) / 2);
        else
            p.drawPixmap(x, (height() - 10) / 2, Icons::pixmap(m_icon, m_tone, 10, devicePixelRatioF()));
        x += 15;
        p.setFont(f);
        p.setPen(m_tone);
        p.drawText(QRect(x, 0, tw + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString m_title;
    QString m_icon;
    QColor m_tone;
    bool m_busy = false;
    PGBusy* m_spinner = nullptr;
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
    connect(bell, &InboxBell::changed, this, [this] {
        if (isVisible())
            rebuild();
    });
}

void InboxPanel::present()
{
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
        setAttribute(Qt::WA_NoMouseReplay, anchor.contains(event->globalPosition().toPoint()));
    }
    QFrame::mousePressEvent(event);
}

void InboxPanel::place()
{
    // Under the bell when it fits, else above it; always on the screen.
    const QPoint below = m_bell->mapToGlobal(QPoint(m_bell->width() / 2, m_bell->height() + 4));
    QPoint topLeft(below.x() - width() / 2, below.y());
    if (QScreen* screen = m_bell->screen()) {
        const QRect area = screen->availableGeometry();
        if (topLeft.y() + height() > area.bottom())
            topLeft.setY(m_bell->mapToGlobal(QPoint(0, 0)).y() - 4 - height());
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width() + 1)));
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

void InboxPanel::rebuild()
{
    const int scrollY = m_scroll->verticalScrollBar()->value();
    if (m_content) {
        // Deleted later: the button that caused this change may still be running.
        m_scroll->takeWidget();
        m_content->hide();
        m_content->deleteLater();
    }
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_content = content;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(0);

    InboxBell* bell = m_bell;
    if (!bell->inbox().isEmpty()) {
        QWidget* accessory = nullptr;
        if (bell->unread() >= 1) {
            auto* mark = new TextButton(QStringLiteral("Mark all read"));
            mark->setObjectName(QStringLiteral("markAllRead"));
            connect(mark, &QAbstractButton::clicked, bell, [bell] { bell->markAllRead(); });
            accessory = mark;
        }
        col->addWidget(heading(QStringLiteral("Alerts"), accessory, content));
        for (int i = 0; i < bell->inbox().size(); ++i) {
            if (i > 0)
                col->addSpacing(4);
            col->addWidget(alertRow(bell->inbox().at(i), content));
        }
        col->addSpacing(12);
    }

    col->addWidget(heading(QStringLiteral("Pending Invites"), nullptr, content));
    if (bell->invites().isEmpty()) {
        auto* none = Label::plain(QStringLiteral("No pending invites"), PGFont::system(12), Theme::faint(), content);
        none->setAlignment(Qt::AlignCenter);
        none->setObjectName(QStringLiteral("noInvites"));
        col->addSpacing(14);
        col->addWidget(none);
        col->addSpacing(14);
    } else {
        for (int i = 0; i < bell->invites().size(); ++i) {
            if (i > 0)
                col->addSpacing(8);
            col->addWidget(inviteCard(bell->invites().at(i), content));
        }
    }

    if (!bell->transfers().isEmpty()) {
        col->addSpacing(12);
        col->addWidget(heading(QStringLiteral("Ownership Transfers"), nullptr, content));
        for (int i = 0; i < bell->transfers().size(); ++i) {
            if (i > 0)
                col->addSpacing(8);
            col->addWidget(transferCard(bell->transfers().at(i), content));
        }
    }
    col->addStretch(1);

    m_scroll->setWidget(content);
    // As tall as the content, up to the cap; longer content scrolls.
    const int wanted = col->heightForWidth(panelWidth) > 0 ? col->heightForWidth(panelWidth) : content->sizeHint().height();
    m_scroll->setFixedHeight(std::min(wanted, maxHeight));
    m_scroll->setVerticalScrollBarPolicy(wanted > maxHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrollY);
    place();
}

QWidget* InboxPanel::alertRow(const SBInboxItem& item, QWidget* parent)
{
    auto* row = new AlertRow(item, parent);
    connect(row, &QAbstractButton::clicked, m_bell, [bell = m_bell, item] { bell->openAlert(item); });
    return row;
}

QWidget* InboxPanel::responseButtons(bool busy, std::function<void(bool)> action, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* accept = new ResponseButton(QStringLiteral("Accept"), QStringLiteral("checkmark"), Theme::ok(), true, box);
    accept->setObjectName(QStringLiteral("accept"));
    accept->setBusy(busy);
    auto* decline = new ResponseButton(QStringLiteral("Decline"), QStringLiteral("xmark.circle"), Theme::bad(), false, box);
    decline->setObjectName(QStringLiteral("decline"));
    row->addWidget(accept, 1);
    row->addWidget(decline, 1);
    connect(accept, &QAbstractButton::clicked, m_bell, [action] { action(true); });
    connect(decline, &QAbstractButton::clicked, m_bell, [action] { action(false); });
    if (busy) {
        box->setEnabled(false);
        auto* fade = new QGraphicsOpacityEffect(box);
        fade->setOpacity(0.5);
        box->setGraphicsEffect(fade);
    }
    return box;
}

namespace {

// A workspace's name in a card's sentence: at most two lines' worth, its
// start and its end, so the sentence around it stays in view.
QString inboxCardName(const QString& name, const QFont& font)
{
    return ShownText::elided(QFontMetrics(font), name, Qt::ElideMiddle, 2 * inboxCardTextWidth);
}

QWidget* card(QColor stroke, const QString& icon, QColor iconTone, const QString& name, QList<SBRunsText::Run> line,
              QWidget* buttons, QWidget* parent)
{
    auto* c = new Card(cardFill(), stroke, parent);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    auto* symbol = new Label(c);
    symbol->setPixmap(Icons::pixmap(icon, iconTone, 12, c->devicePixelRatioF()));
    top->addWidget(symbol);
    // One line: a longer name is elided and whole in the tooltip.
    auto* who = new ElideLabel(Qt::ElideRight, c);
    who->setBaseFont(PGFont::system(12, QFont::Medium));
    Theme::setTextColor(who, PeopleStyle::lightColor());
    who->setFullText(name);
    who->setObjectName(QStringLiteral("who"));
    top->addWidget(who, 1);
    col->addLayout(top);
    auto* text = new SBRunsText(std::move(line), c);
    text->setObjectName(QStringLiteral("line"));
    col->addWidget(text);
    buttons->setParent(c);
    col->addWidget(buttons);
    return c;
}

} // namespace

QWidget* InboxPanel::inviteCard(const SBPendingInvites::I& invite, QWidget* parent)
{
    const QFont f = PGFont::system(12);
    const QFont strong = PGFont::system(12, QFont::Medium);
    InboxBell* bell = m_bell;
    const QString id = invite.id;
    QWidget* buttons = responseButtons(bell->respondingInvite() == id,
                                       [bell, id](bool accept) { bell->respondInvite(id, accept); }, nullptr);
    return card(Theme::alpha(Theme::white(), 0.04), QStringLiteral("person.crop.circle"), Theme::faint(),
                PeopleRules::displayName(invite.inviter),
                {{QStringLiteral("invited you to join "), f, Theme::faint()},
                 {inboxCardName(PeopleRules::refName(invite.project), strong), strong, Theme::text()}},
                buttons, parent);
}

QWidget* InboxPanel::transferCard(const SBPendingTransfers::T& transfer, QWidget* parent)
{
    const QFont f = PGFont::system(12);
    const QFont strong = PGFont::system(12, QFont::Medium);
    InboxBell* bell = m_bell;
    const QString id = transfer.id;
    QWidget* buttons = responseButtons(bell->respondingTransfer() == id,
                                       [bell, id](bool accept) { bell->respondTransfer(id, accept); }, nullptr);
    return card(Theme::alpha(Theme::warn(), 0.2), QStringLiteral("arrow.right"), Theme::warn(),
                PeopleRules::displayName(transfer.from),
                {{QStringLiteral("wants to transfer ownership of "), f, Theme::faint()},
                 {inboxCardName(PeopleRules::refName(transfer.project), strong), strong, Theme::text()},
                 {QStringLiteral(" to you. Billing will move to you on accept."), f, Theme::faint()}},
                buttons, parent);
}
