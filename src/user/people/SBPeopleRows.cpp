/*
 * Paints people as rows and describes the same rows as parts that can be pressed and read aloud.
 * setEntries() stores the list and gives the base class one key per row; heights, parts and
 * painting read that list by index. layoutOf() places everything for both partsOf() and
 * paintRow(), so a press lands where the control is drawn. Part 0 is the whole row and what stands
 * at its right follows from 1, which partCount(), chipPart() and its siblings rely on. A press
 * calls an action or opens the role menu; the rows change only when the caller sends new entries.
 */
#include "user/people/SBPeopleRows.h"

#include "core/SBRole.h"
#include "core/people/PeopleRules.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/TableCells.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Menu.h"
#include "kit/feedback/PlainTip.h"
#include "kit/panel/SBLabel.h"
#include "user/people/PeopleStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int peopleRowHeight = 42; // a 30 px avatar and 6 px above and below
constexpr int peopleSide = 8;
constexpr int peopleButtonPx = 30;
constexpr int peopleGap = 4;

QFont peopleNameFont() { return PGFont::system(12.5); }
QFont peopleSmallFont() { return PGFont::system(11); }
QFont peopleTrailingFont() { return PGFont::system(12); }

int peopleLabelRowHeight() { return 12 + PaintedRows::labelHeight(SBLabel::labelFont()) + 6; }

int peopleAdvance(const QFont& f, const QString& text) { return ShownText::advance(TableCells::metrics(f), text); }

// The text a row shows at its right when it has no chip.
QString peopleTrailingOf(const SBPeopleRows::Entry& e)
{
    using K = SBPeopleRows::Entry::Kind;
    switch (e.kind) {
    case K::Owner: return QStringLiteral("Owner");
    case K::Member: return e.manage ? QString() : SBRole::name(e.role);
    case K::Invite: return QStringLiteral("Invited");
    case K::InvitesLabel: return {};
    }
    return {};
}

QString peopleRoleTip(const SBPeopleRows::Entry& e)
{
    // No role or no listed hint leaves this empty. A managed member then gets "Role for" and the
    // name, so its chip still has a tip; other rows keep the empty text.
    const QString hint = e.role ? SBRole::hint().value(*e.role) : QString();
    if (e.manage && hint.isEmpty())
        return QStringLiteral("Role for ") + e.name;
    return hint;
}

std::optional<QString> peopleBadgeOf(const SBPeopleRows::Entry& e)
{
    // Unset is a third state: true gives "2FA", false gives "No 2FA" and unset gives no badge. A
    // returned badge therefore means twoFactor has a value, which paintRow() relies on.
    if (e.kind == SBPeopleRows::Entry::Kind::Invite || !e.twoFactor)
        return std::nullopt;
    return *e.twoFactor ? QStringLiteral("2FA") : QStringLiteral("No 2FA");
}

} // namespace

SBPeopleRows::SBPeopleRows(Actions actions, QWidget* parent) : PeopleRowsView(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("peopleRows"));
    ShownText::setAccessibleName(this, QStringLiteral("People"));
}

void SBPeopleRows::setEntries(QList<Entry> entries)
{
    // The prefix keeps a member and an invitation with equal ids apart: id "7" gives "m:7" or
    // "i:7", the forms rowOfMember() and rowOfInvite() look up. The owner and the label have fixed
    // keys.
    QStringList keys;
    keys.reserve(entries.size());
    bool spinning = false;
    for (const Entry& e : entries) {
        switch (e.kind) {
        case Entry::Kind::Owner: keys << QStringLiteral("o"); break;
        case Entry::Kind::Member: keys << QStringLiteral("m:") + e.id; break;
        case Entry::Kind::InvitesLabel: keys << QStringLiteral("l"); break;
        case Entry::Kind::Invite: keys << QStringLiteral("i:") + e.id; break;
        }
        spinning = spinning || e.busy || e.roleSaving;
    }
    // The same rows (a busy flag or a role changed): repaint, nothing moves.
    const bool sameRows = keys.size() == m_entries.size()
                          && std::equal(keys.cbegin(), keys.cend(), m_entries.cbegin(), [&](const QString& k, const Entry& e) {
                                 // keyOf() takes a row number, found here from the entry's place
                                 // in the list, so the lambda must take the stored entry by
                                 // reference. The sizes are compared first because std::equal
                                 // reads as many stored entries as there are new keys.
                                 return k == keyOf(int(&e - m_entries.constData()));
                             });
    // Replaced after the comparison, which reads the old rows, and before setKeys(), since
    // rowCount() and rowHeight() answer from this list.
    m_entries = std::move(entries);
    if (sameRows) {
        update();
        PaintedItems::itemsChanged(this);
    } else {
        setKeys(std::move(keys));
    }
    setSpinning(spinning);
}

const SBPeopleRows::Entry* SBPeopleRows::entry(int row) const
{
    // The pointer leads into m_entries and holds only until the next setEntries(). Out of range
    // gives null, which the lookups below turn into -1 or no text.
    return row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
}

int SBPeopleRows::rowNamed(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).kind != Entry::Kind::InvitesLabel && m_entries.at(i).name == name)
            return i;
    return -1;
}

int SBPeopleRows::chipPart(int row) const
{
    // The chip is 1 and the remove button 2 because partsOf() adds them in that order after the
    // person. An invitation's cancel button is 1 too, but no row is both a member and an
    // invitation.
    const Entry* e = entry(row);
    return e && e->kind == Entry::Kind::Member && e->manage ? 1 : -1;
}

int SBPeopleRows::removePart(int row) const
{
    const Entry* e = entry(row);
    return e && e->kind == Entry::Kind::Member && e->manage ? 2 : -1;
}

int SBPeopleRows::cancelPart(int row) const
{
    const Entry* e = entry(row);
    return e && e->kind == Entry::Kind::Invite ? 1 : -1;
}

std::optional<QString> SBPeopleRows::badge(int row) const
{
    const Entry* e = entry(row);
    return e ? peopleBadgeOf(*e) : std::nullopt;
}

QString SBPeopleRows::trailingText(int row) const
{
    const Entry* e = entry(row);
    if (!e)
        return {};
    // peopleTrailingOf() is empty for a managed member, so the role in its chip is given here
    // instead.
    return e->kind == Entry::Kind::Member && e->manage ? SBRole::name(e->role) : peopleTrailingOf(*e);
}

int SBPeopleRows::rowHeight(int row) const
{
    return m_entries.at(row).kind == Entry::Kind::InvitesLabel ? peopleLabelRowHeight() : peopleRowHeight;
}

int SBPeopleRows::partCount(int row) const
{
    // Must match what partsOf() returns, but measures no text: person, chip and remove button make
    // 3, a person with one thing at the right makes 2.
    switch (m_entries.at(row).kind) {
    case Entry::Kind::InvitesLabel: return 1;
    case Entry::Kind::Member: return m_entries.at(row).manage ? 3 : 2;
    case Entry::Kind::Owner:
    case Entry::Kind::Invite: return 2;
    }
    return 1;
}

SBPeopleRows::Layout SBPeopleRows::layoutOf(const Entry& e, const QRect& rect) const
{
    Layout l;
    l.avatar = QRect(rect.left() + peopleSide, rect.top() + 6, 30, 30);
    // QRect::right() is the last pixel, hence the 1. In a row 300 px wide at 0 this is 292, and a
    // button starts at 262. A role text 50 px wide makes the chip 9 + 50 + 5 + 10 + 9 = 83 px,
    // starting at 262 - 4 - 83 = 175.
    const int right = rect.right() + 1 - peopleSide;
    int trailingLeft = right;
    if (e.kind == Entry::Kind::Member && e.manage) {
        l.button = QRect(right - peopleButtonPx, rect.top() + 6, peopleButtonPx, peopleButtonPx);
        const int chipWidth = 9 + peopleAdvance(peopleTrailingFont(), SBRole::name(e.role)) + 5 + 10 + 9;
        l.chip = QRect(l.button.left() - peopleGap - chipWidth, rect.top() + 8, chipWidth, 26);
        trailingLeft = l.chip.left();
    } else if (e.kind == Entry::Kind::Invite) {
        l.button = QRect(right - peopleButtonPx, rect.top() + 6, peopleButtonPx, peopleButtonPx);
        l.trailing = peopleTrailingOf(e);
        const int w = peopleAdvance(peopleSmallFont(), l.trailing) + 12;
        l.chip = QRect(l.button.left() - peopleGap - w, rect.top(), w, rect.height());
        trailingLeft = l.chip.left();
    } else {
        l.trailing = peopleTrailingOf(e);
        const int w = peopleAdvance(peopleTrailingFont(), l.trailing) + 16;
        l.chip = QRect(right - w, rect.top(), w, rect.height());
        trailingLeft = l.chip.left();
    }
    const int textLeft = l.avatar.right() + 1 + 10;
    // The name gets what is left: it starts at 48, so a chip at 175 leaves 175 - 4 - 48 = 123 px.
    // In a very narrow row the width stops at 0 instead of going negative.
    l.text = QRect(textLeft, rect.top(), std::max(0, trailingLeft - 4 - textLeft), rect.height());
    return l;
}

QList<PaintedRows::Part> SBPeopleRows::partsOf(int row, int w) const
{
    const Entry& e = m_entries.at(row);
    const QRect rect(0, 0, w, rowHeight(row));
    QList<Part> parts;
    if (e.kind == Entry::Kind::InvitesLabel) {
        Part label;
        label.rect = rect;
        label.name = QStringLiteral("Pending invites");
        label.role = QAccessible::Heading;
        parts << label;
        return parts;
    }
    const Layout l = layoutOf(e, rect);
    Part person;
    person.rect = rect;
    person.name = e.name;
    // Absent pieces add nothing, so no stray separator appears: the signed-in owner with
    // two-factor on and no meta reads "you · 2FA · Owner".
    QStringList about;
    if (e.me)
        about << QStringLiteral("you");
    if (e.meta)
        about << *e.meta;
    if (const auto b = peopleBadgeOf(e))
        about << *b;
    if (e.kind == Entry::Kind::Member && e.manage)
        about << SBRole::name(e.role);
    else
        about << peopleTrailingOf(e);
    person.description = about.join(QStringLiteral(" \u00B7 "));
    parts << person;

    if (e.kind == Entry::Kind::Member && e.manage) {
        Part chip;
        chip.rect = l.chip;
        chip.name = SBRole::name(e.role);
        chip.description = peopleRoleTip(e);
        chip.tip = plainTip(peopleRoleTip(e));
        chip.role = QAccessible::ButtonMenu;
        chip.pressable = true;
        // Saving a role and removing the member are separate states: roleSaving disables the chip
        // alone, busy the remove button alone.
        chip.enabled = !e.roleSaving;
        Part remove;
        remove.rect = l.button;
        remove.name = removeName(e.name);
        remove.tip = plainTip(remove.name);
        remove.role = QAccessible::Button;
        remove.pressable = true;
        remove.enabled = !e.busy;
        parts << chip << remove;
    } else if (e.kind == Entry::Kind::Invite) {
        Part cancel;
        cancel.rect = l.button;
        cancel.name = cancelName();
        cancel.description = e.name;
        cancel.tip = plainTip(cancelName());
        cancel.role = QAccessible::Button;
        cancel.pressable = true;
        cancel.enabled = !e.busy;
        parts << cancel;
    } else {
        Part text;
        text.rect = l.chip;
        text.name = l.trailing;
        text.role = QAccessible::StaticText;
        if (e.kind == Entry::Kind::Member)
            text.tip = plainTip(peopleRoleTip(e));
        parts << text;
    }
    return parts;
}

void SBPeopleRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    const Entry& e = m_entries.at(row);
    if (e.kind == Entry::Kind::InvitesLabel) {
        const QFont f = SBLabel::labelFont();
        p.setFont(f);
        p.setPen(Theme::faint());
        p.drawText(QRect(rect.left() + peopleSide, rect.top() + 12, rect.width() - 2 * peopleSide, labelHeight(f)),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PENDING INVITES"));
        return;
    }
    const qreal dpr = devicePixelRatioF();
    if (row == hoverRow() || (hasFocus() && row == currentRow())) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect), 8, 8);
        p.fillPath(path, Theme::alpha(Theme::white(), 0.035));
    }
    const Layout l = layoutOf(e, rect);
    const bool pending = e.kind == Entry::Kind::Invite;

    // The avatar: filled for a person, dashed for an invitation.
    if (pending) {
        QPen pen(Theme::alpha(Theme::white(), 0.14), 1);
        pen.setDashPattern({3, 2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(l.avatar).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    } else {
        QPainterPath path;
        path.addRoundedRect(QRectF(l.avatar), 6, 6);
        p.fillPath(path, Theme::alpha(Theme::white(), 0.06));
    }
    p.setPen(pending ? Theme::faint() : Theme::muted());
    p.setFont(PGFont::system(11, QFont::Bold));
    p.drawText(l.avatar, Qt::AlignCenter, PeopleRules::initial(ShownText::slice(e.name, Qt::ElideNone)));

    // The name line and the second line, centred together.
    const QFont nf = peopleNameFont();
    const QFont sf = peopleSmallFont();
    const int nameH = labelHeight(nf);
    const std::optional<QString> badge = peopleBadgeOf(e);
    const bool second = e.meta || badge;
    const int blockH = nameH + (second ? 1 + labelHeight(sf) : 0);
    // A name 16 px high over a second line of 14 makes a block of 16 + 1 + 14 = 31 px, which
    // starts (42 - 31) / 2 = 5 px down; the name alone starts at 13.
    int y = rect.top() + (rect.height() - blockH) / 2;
    const QFontMetrics& nfm = TableCells::metrics(nf);
    const QFontMetrics& sfm = TableCells::metrics(sf);
    // Set aside before the name is cut, so "you" stays visible after a long name: of 123 px, with
    // "you" 20 px wide, the name may take 97.
    const int youW = e.me ? 6 + sfm.horizontalAdvance(QStringLiteral("you")) : 0;
    const QString name = ShownText::elided(nfm, e.name, Qt::ElideRight, std::max(0, l.text.width() - youW));
    p.setFont(nf);
    p.setPen(PeopleStyle::nameColor());
    p.drawText(QRect(l.text.left(), y, l.text.width(), nameH), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (e.me) {
        p.setFont(sf);
        p.setPen(PeopleStyle::dimColor());
        p.drawText(QRect(l.text.left() + nfm.horizontalAdvance(name) + 6, y, youW, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("you"));
    }
    if (second) {
        y += nameH + 1;
        const int lineH = labelHeight(sf);
        int x = l.text.left();
        const int end = l.text.right() + 1;
        p.setFont(sf);
        if (e.meta) {
            // Room for what follows the meta: gap, dot, gap, icon, gap, label. A dot of 3 px and a
            // label of 24 need 49 px, so of 123 px the meta gets 74 and the badge ends exactly at
            // the edge.
            const int badgeW = badge ? 5 + sfm.horizontalAdvance(QStringLiteral("\u00B7")) + 5 + 9 + 3
                                           + sfm.horizontalAdvance(*badge)
                                     : 0;
            const QString meta = ShownText::elided(sfm, *e.meta, Qt::ElideRight, std::max(0, end - x - badgeW));
            p.setPen(PeopleStyle::dimColor());
            p.drawText(QRect(x, y, end - x, lineH), Qt::AlignLeft | Qt::AlignVCenter, meta);
            x += sfm.horizontalAdvance(meta) + 5;
            if (badge) {
                p.drawText(QRect(x, y, end - x, lineH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u00B7"));
                x += sfm.horizontalAdvance(QStringLiteral("\u00B7")) + 5;
            }
        }
        // The icon has a fixed size and isn't clipped to the text area, so it is left out once no
        // room remains.
        if (badge && x < end) {
            const bool on = *e.twoFactor;
            p.drawPixmap(QPoint(x, y + (lineH - 9) / 2),
                         Icons::pixmap(on ? QStringLiteral("checkmark.shield") : QStringLiteral("shield.slash"),
                                       on ? Theme::brand() : PeopleStyle::dimColor(), 9, dpr));
            x += 9 + 3;
            p.setPen(on ? Theme::muted() : PeopleStyle::dimColor());
            p.drawText(QRect(x, y, std::max(0, end - x), lineH), Qt::AlignLeft | Qt::AlignVCenter, *badge);
        }
    }

    // The controls at the right.
    if (e.kind == Entry::Kind::Member && e.manage) {
        const QString role = SBRole::name(e.role);
        // The 0.6 opacity must end with the chip; without restore() it would dim the remove button
        // too.
        p.save();
        if (e.roleSaving)
            p.setOpacity(0.6);
        Theme::drawRounded(p, QRectF(l.chip), 6, Theme::grey(Theme::Grey::g11), Theme::alpha(Theme::white(), 0.08));
        p.setFont(peopleTrailingFont());
        p.setPen(PeopleStyle::nameColor());
        const int tw = peopleAdvance(peopleTrailingFont(), role);
        p.drawText(QRect(l.chip.left() + 9, l.chip.top(), tw + 1, l.chip.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   ShownText::slice(role));
        // The 10 px slot that layoutOf() counts in the chip's width. Spinner and arrow share it,
        // so the chip doesn't change size while saving; the 8 px arrow is centred by 1 px on each
        // side.
        const QRect accessory(l.chip.left() + 9 + tw + 5, l.chip.top() + (l.chip.height() - 10) / 2, 10, 10);
        if (e.roleSaving)
            paintSpinner(p, accessory, Theme::muted());
        else
            p.drawPixmap(accessory.topLeft() + QPoint(1, 1),
                         Icons::pixmap(QStringLiteral("chevron.down"), Theme::faint(), 8, dpr));
        p.restore();
        const QColor tone = Theme::alpha(Theme::bad(), 0.7);
        // The 11 px spinner has 5 px on each side of the centre pixel; the 12 px icon is centred
        // by 9 + 12 + 9 = 30.
        if (e.busy)
            paintSpinner(p, QRect(l.button.center() - QPoint(5, 5), QSize(11, 11)), tone);
        else
            p.drawPixmap(QPoint(l.button.left() + 9, l.button.top() + 9), Icons::pixmap(QStringLiteral("trash"), tone, 12, dpr));
    } else if (e.kind == Entry::Kind::Invite) {
        p.setFont(sf);
        p.setPen(Theme::faint());
        p.drawText(l.chip.adjusted(6, 0, -6, 0), Qt::AlignCenter, l.trailing);
        if (e.busy)
            paintSpinner(p, QRect(l.button.center() - QPoint(5, 5), QSize(11, 11)), Theme::muted());
        else
            p.drawPixmap(QPoint(l.button.left() + 9, l.button.top() + 9),
                         Icons::pixmap(QStringLiteral("xmark"), Theme::muted(), 12, dpr));
    } else {
        p.setFont(peopleTrailingFont());
        p.setPen(Theme::muted());
        p.drawText(l.chip.adjusted(8, 0, -8, 0), Qt::AlignCenter, l.trailing);
    }
}

void SBPeopleRows::pressed(int row, int part)
{
    const Entry* e = entry(row);
    if (!e)
        return;
    // Copied because an action may call setEntries(), which would free the entry while the action
    // still holds a reference to its id.
    const QString id = e->id;
    if (part == chipPart(row)) {
        openMenu(row);
    } else if (part == removePart(row)) {
        if (m_actions.remove)
            m_actions.remove(id);
    } else if (part == cancelPart(row)) {
        if (m_actions.cancel)
            m_actions.cancel(id);
    }
}

void SBPeopleRows::openMenu(int row)
{
    const Entry& e = m_entries.at(row);
    // deleteLater() waits for the event loop, so a menu still handling an event isn't destroyed
    // under it.
    if (m_menu)
        m_menu->deleteLater();
    auto* menu = new Menu(this);
    // Closing deletes the menu, and the QPointer m_menu then turns null, which roleMenu() reports.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    // The fallback decides only which choice gets the check mark; it is not sent anywhere.
    const QString current = e.role.value_or(QStringLiteral("developer"));
    const QString id = e.id;
    for (const QString& choice : e.roleChoices) {
        // A single & would mark a shortcut letter and not be shown: "R&D" becomes "R&&D" and reads
        // "R&D" in the menu.
        QAction* a = menu->addAction(PeopleRules::labelOr(choice).replace(QLatin1Char('&'), QLatin1String("&&")));
        if (choice == current)
            a->setIcon(Icons::get(QStringLiteral("checkmark"), Theme::text()));
        // id and choice are copied because popup() returns at once and the rows may be replaced
        // before a choice is made. Choosing the current role calls changeRole as well.
        connect(a, &QAction::triggered, this, [this, id, choice] {
            if (m_actions.changeRole)
                m_actions.changeRole(id, choice);
        });
    }
    const QRect chip = part({row, chipPart(row)}).rect;
    menu->popup(mapToGlobal(QPoint(chip.left(), chip.bottom() + 3)));
}
