/*
 * Shows two string lists as one run of rows, collaborators first and invitations after them, so a
 * row number alone tells which list it belongs to. setRows swaps both lists and then puts the
 * current row back on the login it was on. The base class asks partsOf for the pieces of a row and
 * paintRow for its pixels; both work out the same trash rectangle and have to change together. A
 * press on that piece ends in the callback given to the constructor.
 */
#include "user/tabs/serviceconfig/SFCollaboratorRows.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PGIcon.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int ClockPx = 10;
constexpr int Space = 6;

QFont loginFont() { return PGFont::system(12); }
QFont pendingFont() { return PGFont::system(10); }
QString pendingText() { return QStringLiteral("pending"); }

} // namespace

SFCollaboratorRows::SFCollaboratorRows(std::function<void(const QString&)> onRemove, QWidget* parent)
    : ScrollRows(parent), m_onRemove(std::move(onRemove))
{
    setObjectName(QStringLiteral("collaboratorRows"));
    ShownText::setAccessibleName(this, QStringLiteral("Collaborators"));
    setFrameShape(QFrame::NoFrame);
    setMaxVisibleHeight(360);
}

int SFCollaboratorRows::indexOf(const QString& login, bool invitation) const
{
    const int at = int((invitation ? m_invites : m_collabs).indexOf(login));
    if (at < 0)
        return -1;
    // Invitations are numbered after the collaborators: with 3 collaborators, the invitation at
    // index 1 is row 4.
    return invitation ? int(m_collabs.size()) + at : at;
}

void SFCollaboratorRows::setRows(QStringList collaborators, QStringList invitations)
{
    // The current row is read before the lists are replaced, since login() and isInvitation() look
    // at the lists as they are now.
    const int current = currentRow();
    const bool had = current >= 0 && current < rows();
    const QString currentLogin = had ? login(current) : QString();
    const bool currentInvite = had && isInvitation(current);
    const int part = currentPart();
    m_collabs = std::move(collaborators);
    m_invites = std::move(invitations);
    reset();
    if (had) {
        // The same place when it still holds the same login, else where that login went.
        const bool same = current < rows() && login(current) == currentLogin && isInvitation(current) == currentInvite;
        // With 2 collaborators, the first invitation is row 2; if a reload brings a third
        // collaborator, row 2 holds someone else and the invitation is found at row 3. A login
        // that is gone, or has turned from invitation to collaborator, gives -1 and the row stays
        // where reset() left it.
        const int now = same ? current : indexOf(currentLogin, currentInvite);
        if (now >= 0 && now != currentRow())
            setCurrent(now, part);
    }
    partsChanged();
}

QString SFCollaboratorRows::login(int row) const
{
    return row < m_collabs.size() ? m_collabs.at(row) : m_invites.at(row - m_collabs.size());
}

QString SFCollaboratorRows::removeName(int row) const
{
    return isInvitation(row) ? QStringLiteral("Cancel invite") : QStringLiteral("Remove");
}

QList<ScrollRows::Part> SFCollaboratorRows::partsOf(int row, int width) const
{
    const int top = row > 0 ? Gap : 0;
    const QRect line(0, top, width, LineH);
    Part name{QRect(line.left(), line.top(), std::max(0, width - PGIcon::side - Space), LineH),
              ShownText::held(login(row)), isInvitation(row) ? pendingText() : QString(), {},
              QAccessible::StaticText, false};
    // QRect::right() is left + width - 1, so the + 1 makes the button end flush with the line.
    Part remove{QRect(line.right() - PGIcon::side + 1, line.top(), PGIcon::side, PGIcon::side), removeName(row), {},
                removeName(row), QAccessible::Button, true};
    return {name, remove};
}

void SFCollaboratorRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    p.save();
    const int top = rect.top() + (row > 0 ? Gap : 0);
    const QRect line(rect.left(), top, rect.width(), LineH);
    const QRect trash(line.right() - PGIcon::side + 1, line.top(), PGIcon::side, PGIcon::side);
    int x = line.left();
    const int right = trash.left() - Space;
    if (isInvitation(row)) {
        p.drawPixmap(QRect(x, line.center().y() - ClockPx / 2, ClockPx, ClockPx),
                     Icons::pixmap(QStringLiteral("clock"), Theme::warn(), ClockPx, devicePixelRatioF()));
        x += ClockPx + Space;
    }
    const QFontMetrics fm(loginFont());
    const QFontMetrics small(pendingFont());
    // Room for "pending" is set aside first, so a long login is elided instead of pushing it into
    // the button.
    const int pendingW = isInvitation(row) ? small.horizontalAdvance(pendingText()) + Space : 0;
    const QString who = ShownText::elided(fm, login(row), Qt::ElideRight, std::max(0, right - x - pendingW));
    p.setFont(loginFont());
    p.setPen(Theme::text());
    const int whoW = fm.horizontalAdvance(who);
    p.drawText(QRect(x, line.top(), whoW + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, who);
    x += whoW + Space;
    if (isInvitation(row)) {
        p.setFont(pendingFont());
        p.setPen(Theme::warn());
        p.drawText(QRect(x, line.top(), std::max(0, right - x), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   pendingText());
    }
    p.restore();
    paintIconButton(p, trash, QStringLiteral("trash"), Theme::faint(), PGFont::symbolPx(11));
}

void SFCollaboratorRows::pressed(int row, int part)
{
    // Part 1 is the button, second in the list from partsOf; part 0 is the name. The callback gets
    // the login alone, not whether it was an invitation.
    if (part == 1 && row >= 0 && row < rows() && m_onRemove)
        m_onRemove(login(row));
}
