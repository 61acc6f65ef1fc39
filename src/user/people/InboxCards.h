#pragma once

#include "user/people/PeopleRowsView.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

#include <functional>

// The invitations or the ownership transfers of the bell's panel, painted:
// one card per entry, 8 px apart. A card draws its symbol and the person's
// name on its first line, its sentence wrapped under it ("invited you to
// join " and the workspace's name; "wants to transfer ownership of ", the
// name, " to you. …"), then Accept and Decline side by side. A busy card
// (its answer on the way) is dimmed, its Accept turns a spinner, and its
// buttons cannot be pressed.
//
// For assistive technology each card is an item named by the person, its
// sentence as description, followed by its Accept and Decline buttons. The
// mouse, the keyboard (Up, Down, Home, End, Page Up, Page Down walk the
// cards, Left and Right the buttons, Return or Space presses one) and
// assistive technology answer through the same code.
class InboxCards : public PeopleRowsView {
    Q_OBJECT
public:
    enum class Kind { Invites, Transfers };
    struct Card {
        QString id;
        QString who;       // the inviter's or current owner's display name
        QString workspace; // the workspace's name
        bool busy = false;
        bool operator==(const Card&) const = default;
    };

    InboxCards(Kind kind, std::function<void(const QString& id, bool accept)> respond, QWidget* parent = nullptr);

    // Shows `cards` in order; the keyboard's card and the cards in view stay
    // on their entries.
    void setCards(QList<Card> cards);
    const QList<Card>& cards() const { return m_cards; }
    Kind kind() const { return m_kind; }

    // Parts of a card: the card, then its buttons.
    static constexpr int AcceptPart = 1;
    static constexpr int DeclinePart = 2;
    // The row of entry `id` (-1: none).
    int rowOf(const QString& id) const { return rowOfKey(id); }
    // The sentence of a card, as it reads.
    QString sentence(int row) const;

protected:
    int rowCount() const override { return int(m_cards.size()); }
    int rowHeight(int row) const override;
    QList<Part> partsOf(int row, int width) const override;
    int partCount(int) const override { return 3; }
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One word of a card's sentence where it is drawn.
    struct Word {
        QString text;
        int run; // 0 the lead-in, 1 the workspace's name, 2 the tail
        QPoint at; // its top left in the sentence's box
    };
    struct Runs {
        QString lead;
        QString name;
        QString tail;
    };
    Runs runsOf(const Card& c) const;
    // The words of a card's sentence laid out in a box `width` wide, and
    // the number of lines they take.
    QList<Word> wrap(const Card& c, int width, int* lines) const;
    int textWidth() const;
    int linesOf(const Card& c) const;
    int cardHeight(int row) const;

    Kind m_kind;
    std::function<void(const QString&, bool)> m_respond;
    QList<Card> m_cards;
    int m_laidOutWidth = -1;
    mutable QHash<QString, int> m_lines; // lines of a sentence by workspace name, at m_linesWidth
    mutable int m_linesWidth = -1;
};
