#include "user/people/InboxCards.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/feedback/PlainTip.h"
#include "user/people/PeopleStyle.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace {

constexpr int cardPad = 12;
constexpr int cardGap = 8; // px cardGap cards, and cardGap a card's rows
constexpr int cardButtonHeight = 28;

QFont cardPlainFont() { return PGFont::system(12); }
QFont cardStrongFont() { return PGFont::system(12, QFont::Medium); }
QFont cardWhoFont() { return PGFont::system(12, QFont::Medium); }

QColor cardFillColor() { return Theme::alpha(Theme::grey(Theme::Grey::zinc900), 0.5); }

// The advance of a word in the plain (0) or the strong (1) font. The words
// of the sentences repeat from card to card, so each is measured once: a
// list of thousands of cards lays out at the cost of a hash look-up a word.
int cardWordAdvance(const QString& word, int font)
{
    static QHash<QString, int> known[2];
    QHash<QString, int>& cache = known[font];
    const auto it = cache.constFind(word);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 50000)
        cache.clear();
    const int w = TableCells::metrics(font ? cardStrongFont() : cardPlainFont()).horizontalAdvance(word);
    cache.insert(word, w);
    return w;
}

// The words around the workspace's name in a card's sentence.
QString cardInviteLead() { return QStringLiteral("invited you to join "); }
QString cardTransferLead() { return QStringLiteral("wants to transfer ownership of "); }
QString cardTransferTail() { return QStringLiteral(" to you. Billing will move to you on accept."); }

// The heights of a card's lines, measured once (a list of thousands asks
// them for every card at every layout).
int cardLineHeight()
{
    static const int h =
        std::max(TableCells::metrics(cardPlainFont()).height(), TableCells::metrics(cardStrongFont()).height());
    return h;
}

int cardWhoHeight()
{
    static const int h = PaintedRows::labelHeight(cardWhoFont());
    return h;
}

} // namespace

InboxCards::InboxCards(Kind kind, std::function<void(const QString&, bool)> respond, QWidget* parent)
    : PeopleRowsView(parent), m_kind(kind), m_respond(std::move(respond))
{
    setObjectName(kind == Kind::Invites ? QStringLiteral("inviteCards") : QStringLiteral("transferCards"));
    ShownText::setAccessibleName(this, kind == Kind::Invites ? QStringLiteral("Pending invites")
                                                             : QStringLiteral("Ownership transfers"));
}

void InboxCards::setCards(QList<Card> cards)
{
    if (cards == m_cards)
        return; // a poll that brought the same entries: nothing to lay out

    QStringList keys;
    keys.reserve(cards.size());
    bool spinning = false;
    for (const Card& c : cards) {
        keys << c.id;
        spinning = spinning || c.busy;
    }
    m_cards = std::move(cards);
    m_laidOutWidth = textWidth();
    setKeys(std::move(keys));
    setSpinning(spinning);
}

int InboxCards::textWidth() const
{
    // Until the panel lays the list out, the width it will have.
    const int w = width() > 0 && testAttribute(Qt::WA_Resized) ? width() : 320 - 2 * 8;
    return std::max(40, w - 2 * cardPad);
}

InboxCards::Runs InboxCards::runsOf(const Card& c) const
{
    // The workspace's name: at most two lines' worth, its start and its end,
    // so the sentence around it stays in view.
    const int most = 2 * textWidth();
    const QFontMetrics& fm = TableCells::metrics(cardStrongFont());
    QString name = c.workspace;
    if (name.size() * qsizetype(fm.maxWidth()) > most)
        name = ShownText::elided(fm, name, Qt::ElideMiddle, most);
    if (m_kind == Kind::Invites)
        return {cardInviteLead(), name, {}};
    return {cardTransferLead(), name, cardTransferTail()};
}

QString InboxCards::sentence(int row) const
{
    if (row < 0 || row >= m_cards.size())
        return {};
    const Runs r = runsOf(m_cards.at(row));
    return r.lead + r.name + r.tail;
}

namespace {

// A run's words and their advances.
struct CardTokens {
    QStringList words;
    QList<int> advances;
};

CardTokens cardTokens(const QString& text, int font)
{
    CardTokens t;
    t.words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& w : t.words)
        t.advances << cardWordAdvance(w, font);
    return t;
}

} // namespace

QList<InboxCards::Word> InboxCards::wrap(const Card& c, int width, int* lines) const
{
    const Runs runs = runsOf(c);
    // The lead-in and the tail are the same on every card of a kind: their
    // words are measured once.
    static const CardTokens invites = cardTokens(cardInviteLead(), 0);
    static const CardTokens transfers = cardTokens(cardTransferLead(), 0);
    static const CardTokens tail = cardTokens(cardTransferTail(), 0);
    static const CardTokens none;
    const bool invite = m_kind == Kind::Invites;
    const CardTokens* parts[3] = {invite ? &invites : &transfers, nullptr, invite ? &none : &tail};
    const CardTokens name = cardTokens(runs.name, 1);
    parts[1] = &name;
    const int space = cardWordAdvance(QStringLiteral(" "), 0);
    const int lh = cardLineHeight();
    const bool collect = !lines;
    QList<Word> out;
    int x = 0;
    int line = 0;
    bool lineEmpty = true;
    for (int run = 0; run < 3; ++run) {
        const int font = run == 1 ? 1 : 0;
        const CardTokens& tokens = *parts[run];
        for (qsizetype i = 0; i < tokens.words.size(); ++i) {
            QString word = tokens.words.at(i);
            int w = tokens.advances.at(i);
            if (!lineEmpty && x + space + w > width) {
                ++line;
                x = 0;
                lineEmpty = true;
            }
            // A word wider than the line breaks where the line ends.
            while (w > width && word.size() > 1) {
                const QFontMetrics& fm = TableCells::metrics(font ? cardStrongFont() : cardPlainFont());
                qsizetype k = 1;
                while (k < word.size() && fm.horizontalAdvance(word.left(k + 1)) <= width)
                    ++k;
                if (collect)
                    out.append({word.left(k), run, QPoint(0, line * lh)});
                word = word.mid(k);
                w = fm.horizontalAdvance(word);
                ++line;
            }
            if (!lineEmpty)
                x += space;
            if (collect)
                out.append({word, run, QPoint(x, line * lh)});
            x += w;
            lineEmpty = false;
        }
    }
    if (lines)
        *lines = lineEmpty && line == 0 ? 0 : line + 1;
    return out;
}

int InboxCards::linesOf(const Card& c) const
{
    // The lines a sentence takes depend on the workspace's name and the
    // width alone: each is wrapped once, not at every layout of the list.
    // Until the panel lays the cards out their width is a guess: a guess at
    // the lines too, made good at the first resize.
    if (!testAttribute(Qt::WA_Resized))
        return m_kind == Kind::Invites ? 1 : 2;
    const int width = textWidth();
    if (width != m_linesWidth) {
        m_lines.clear();
        m_linesWidth = width;
    }
    const auto it = m_lines.constFind(c.workspace);
    if (it != m_lines.constEnd())
        return *it;
    int lines = 0;
    wrap(c, width, &lines);
    if (m_lines.size() > 20000)
        m_lines.clear();
    m_lines.insert(c.workspace, lines);
    return lines;
}

int InboxCards::cardHeight(int row) const
{
    const int lines = linesOf(m_cards.at(row));
    return cardPad + cardWhoHeight() + cardGap + std::max(1, lines) * cardLineHeight() + cardGap
           + cardButtonHeight + cardPad;
}

int InboxCards::rowHeight(int row) const
{
    return cardHeight(row) + (row + 1 < m_cards.size() ? cardGap : 0);
}

QList<PaintedRows::Part> InboxCards::partsOf(int row, int width) const
{
    const Card& c = m_cards.at(row);
    const int h = cardHeight(row);
    Part card;
    card.rect = QRect(0, 0, width, h);
    card.name = c.who;
    card.description = sentence(row);
    card.tip = plainTip(c.who); // the whole name, which the card may elide
    const int inner = width - 2 * cardPad;
    const int bw = (inner - cardGap) / 2;
    const int top = h - cardPad - cardButtonHeight;
    Part accept;
    accept.rect = QRect(cardPad, top, bw, cardButtonHeight);
    accept.name = QStringLiteral("Accept");
    accept.description = c.who;
    accept.role = QAccessible::Button;
    accept.pressable = true;
    accept.enabled = !c.busy;
    Part decline = accept;
    decline.rect = QRect(cardPad + bw + cardGap, top, inner - bw - cardGap, cardButtonHeight);
    decline.name = QStringLiteral("Decline");
    return {card, accept, decline};
}

void InboxCards::paintRow(QPainter& p, int row, const QRect& rect)
{
    const Card& c = m_cards.at(row);
    const qreal dpr = devicePixelRatioF();
    const QRect card(rect.left(), rect.top(), rect.width(), cardHeight(row));
    const QColor stroke = m_kind == Kind::Invites ? Theme::alpha(Theme::white(), 0.04) : Theme::alpha(Theme::warn(), 0.2);
    Theme::drawRounded(p, QRectF(card), 8, cardFillColor(), hasFocus() && row == currentRow() ? Theme::alpha(Theme::brand(), 0.5) : stroke);

    // The symbol and the person.
    const QFont wf = cardWhoFont();
    const int whoH = cardWhoHeight();
    int y = card.top() + cardPad;
    const QString icon = m_kind == Kind::Invites ? QStringLiteral("person.crop.circle") : QStringLiteral("arrow.right");
    p.drawPixmap(QPoint(card.left() + cardPad, y + (whoH - 12) / 2),
                 Icons::pixmap(icon, m_kind == Kind::Invites ? Theme::faint() : Theme::warn(), 12, dpr));
    const int nameLeft = card.left() + cardPad + 12 + 6;
    const int nameWidth = card.right() + 1 - cardPad - nameLeft;
    p.setFont(wf);
    p.setPen(PeopleStyle::lightColor());
    p.drawText(QRect(nameLeft, y, nameWidth, whoH), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(TableCells::metrics(wf), c.who, Qt::ElideRight, nameWidth));
    y += whoH + cardGap;

    // The sentence, word by word where wrap() placed it.
    const int lh = cardLineHeight();
    for (const Word& w : wrap(c, textWidth(), nullptr)) {
        p.setFont(w.run == 1 ? cardStrongFont() : cardPlainFont());
        p.setPen(w.run == 1 ? Theme::text() : Theme::faint());
        p.drawText(QRect(card.left() + cardPad + w.at.x(), y + w.at.y(), textWidth() - w.at.x() + 2, lh),
                   Qt::AlignLeft | Qt::AlignVCenter, w.text);
    }

    // Accept and Decline; a busy card's are dimmed and Accept turns.
    const QList<Part> parts = partsOf(row, rect.width());
    p.save();
    if (c.busy)
        p.setOpacity(0.5);
    const QFont bf = PGFont::system(12, QFont::Medium);
    const QFontMetrics& bfm = TableCells::metrics(bf);
    struct Look {
        int part;
        QString title;
        QString icon;
        QColor tone;
        bool spins;
    };
    for (const Look& b : {Look{AcceptPart, QStringLiteral("Accept"), QStringLiteral("checkmark"), Theme::ok(), c.busy},
                          Look{DeclinePart, QStringLiteral("Decline"), QStringLiteral("xmark.circle"), Theme::bad(), false}}) {
        const QRect r = parts.at(b.part).rect.translated(rect.topLeft());
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 7, 7);
        p.fillPath(path, Theme::alpha(b.tone, 0.2));
        const int tw = bfm.horizontalAdvance(b.title);
        int x = r.left() + (r.width() - (10 + 5 + tw)) / 2;
        const QRect mark(x, r.top() + (r.height() - 10) / 2, 10, 10);
        if (b.spins)
            paintSpinner(p, mark, b.tone);
        else
            p.drawPixmap(mark.topLeft(), Icons::pixmap(b.icon, b.tone, 10, dpr));
        x += 15;
        p.setFont(bf);
        p.setPen(b.tone);
        p.drawText(QRect(x, r.top(), tw + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, b.title);
    }
    p.restore();
}

void InboxCards::pressed(int row, int part)
{
    if (row < 0 || row >= m_cards.size() || !m_respond)
        return;
    // A copy: answering changes the bell, which sets new cards at once.
    const QString id = m_cards.at(row).id;
    if (part == AcceptPart || part == DeclinePart)
        m_respond(id, part == AcceptPart);
}

void InboxCards::resizeEvent(QResizeEvent* event)
{
    PeopleRowsView::resizeEvent(event);
    // The sentences wrap at the width: lay out again when it changed.
    if (textWidth() != m_laidOutWidth) {
        m_laidOutWidth = textWidth();
        reset();
    }
}
