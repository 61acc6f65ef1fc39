/*
 * Paints a volume's snapshots as rows of fixed height and tells the base class which parts of each
 * row can be read out or pressed. geometry() places everything in a row, and both partsOf() and
 * paintRow() draw on it, so a button is pressed where it is painted. buttons() decides what a row
 * offers and in which order; geometry, parts, painting and pressed() all index by that order. A
 * press ends in pressed(), which hands the button and its snapshot to the callback given at
 * construction. The list doesn't change after construction.
 */
#include "user/tabs/storage/StorageSnapshotRows.h"

#include "core/Fmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int RowH = 28;
constexpr int PadX = 8;
constexpr int GapX = 8;
constexpr int ButtonPx = 20;
constexpr int TriggerW = 56;
constexpr int SizeW = 72;

// A missing status reads as an empty string, so such a snapshot is neither done nor failed and is
// shown as still running.
bool isDone(const SFSnapshot& s) { return s.status.value_or(QString()) == QLatin1String("completed"); }
bool isFailed(const SFSnapshot& s) { return s.status.value_or(QString()) == QLatin1String("failed"); }

// In lower case, as shown: the held slice of it (a row paints this at each paint).
QString triggerOf(const SFSnapshot& s) { return ShownText::held(s.trigger.value_or(QString())).toLower(); }
// Only a completed snapshot has a size to show; the others get a dash.
QString sizeOf(const SFSnapshot& s) { return isDone(s) ? Fmt::bytes(s.sizeBytes) : QStringLiteral("\u2014"); }

} // namespace

// Where a row's pieces lie, relative to the row's top left corner; paintRow() moves them to the
// row's place.
struct StorageSnapshotRows::Geometry {
    QRect symbol;
    QRect trigger;
    QRect date;
    QRect error;
    QRect size;
    QList<QRect> buttons; // as buttons(row)
};

StorageSnapshotRows::StorageSnapshotRows(QList<SFSnapshot> snapshots, bool busy, Press press, QWidget* parent)
    : ScrollRows(parent), m_snaps(std::move(snapshots)), m_busy(busy), m_press(std::move(press))
{
    setObjectName(QStringLiteral("snapshotRows"));
    ShownText::setAccessibleName(this, QStringLiteral("Snapshots"));
    setFrameShape(QFrame::NoFrame);
    // Ten rows, 280 px, are shown at most before the list scrolls.
    setMaxVisibleHeight(RowH * 10);
    // One snapshot still running is enough to need the animation; with none, it stays off.
    bool spinning = false;
    for (const SFSnapshot& s : m_snaps)
        if (!isDone(s) && !isFailed(s)) {
            spinning = true;
            break;
        }
    setSpinning(spinning);
    // Comes last, since the base class asks for rows through overrides that read the members set
    // above.
    reset();
}

QList<StorageSnapshotRows::Button> StorageSnapshotRows::buttons(int row) const
{
    if (isDone(m_snaps.at(row)))
        return {Button::Restore, Button::Download, Button::Delete};
    return {Button::Delete};
}

QString StorageSnapshotRows::buttonName(Button b)
{
    switch (b) {
    case Button::Restore:
        return QStringLiteral("Restore");
    case Button::Download:
        return QStringLiteral("Download");
    case Button::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

// Rows out of range and buttons the row doesn't offer are dropped here; a Restore that is off is
// stopped in pressed().
void StorageSnapshotRows::pressButton(int row, Button b)
{
    if (row < 0 || row >= rows() || !buttons(row).contains(b))
        return;
    press(row, partNamed(row, buttonName(b)));
}

int StorageSnapshotRows::rowHeight(int) const { return RowH; }

// Places the row from both ends: buttons and size from the right, symbol, trigger and date from
// the left, and the error gets what remains. With three buttons and a width of 400, the buttons
// start at 324, 348 and 372, the size at 244, the trigger at 27 and the date at 91. A date 100 px
// wide leaves the error 37 px from 199 on.
StorageSnapshotRows::Geometry StorageSnapshotRows::geometry(int row, int width) const
{
    Geometry g;
    const int cy = RowH / 2;
    int right = width - PadX;
    const QList<Button> bs = buttons(row);
    QList<QRect> rects;
    // Runs from the last button to the first because the right edge is fixed; prepending keeps the
    // rects in the order of buttons(row).
    for (qsizetype i = bs.size() - 1; i >= 0; --i) {
        rects.prepend(QRect(right - ButtonPx, cy - ButtonPx / 2, ButtonPx, ButtonPx));
        right -= ButtonPx + 4;
    }
    g.buttons = rects;
    // The loop already left 4 px after the leftmost button, so only the rest of GapX is taken off.
    right -= GapX - 4;
    g.size = QRect(right - SizeW, 0, SizeW, RowH);
    right = g.size.left() - GapX;
    const int symbolPx = 11;
    g.symbol = QRect(PadX, cy - symbolPx / 2, symbolPx, symbolPx);
    // QRect::right() is the last pixel inside the rect, hence the + 1 before the gap.
    g.trigger = QRect(g.symbol.right() + 1 + GapX, 0, TriggerW, RowH);
    const QFontMetrics fm(PGFont::system(11));
    const int dateW = fm.horizontalAdvance(Fmt::stamp(m_snaps.at(row).createdAt)) + 2;
    // The inner max keeps the upper bound from going below 0 in a narrow row; std::clamp is
    // undefined when its bounds are reversed.
    g.date = QRect(g.trigger.right() + 1 + GapX, 0, std::clamp(dateW, 0, std::max(0, right - g.trigger.right() - GapX)), RowH);
    const int errLeft = g.date.right() + 1 + GapX;
    g.error = QRect(errLeft, 0, std::max(0, right - errLeft), RowH);
    return g;
}

// Part 0 is the row itself and part i + 1 is button i. pressed() relies on this numbering, so a
// part added before the buttons would shift every press.
QList<PaintedRows::Part> StorageSnapshotRows::partsOf(int row, int width) const
{
    const SFSnapshot& s = m_snaps.at(row);
    const Geometry g = geometry(row, width);
    QList<Part> out;
    Part item;
    item.rect = QRect(0, 0, width, RowH);
    item.name = ShownText::spoken(triggerOf(s)) + QStringLiteral(", ") + Fmt::stamp(s.createdAt);
    QStringList description{ShownText::spoken(s.status.value_or(QString())), sizeOf(s)};
    if (isFailed(s) && s.error)
        description << ShownText::spoken(*s.error);
    item.description = description.join(QStringLiteral(", "));
    if (isFailed(s) && s.error)
        item.tip = ShownText::slice(*s.error);
    out << item;
    const QList<Button> bs = buttons(row);
    for (qsizetype i = 0; i < bs.size(); ++i) {
        Part p;
        p.rect = g.buttons.at(i);
        p.pressable = true;
        p.role = QAccessible::Button;
        p.name = buttonName(bs.at(i));
        p.tip = p.name;
        // Restore stays listed while the volume is busy, but off; the other buttons aren't
        // affected.
        p.enabled = !(bs.at(i) == Button::Restore && m_busy);
        out << p;
    }
    return out;
}

void StorageSnapshotRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    const SFSnapshot& s = m_snaps.at(row);
    const Geometry g = geometry(row, rect.width());
    const QPoint at = rect.topLeft();
    const qreal dpr = devicePixelRatioF();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The line separates a row from the one above, so the first row has none.
    if (row > 0) {
        p.setPen(QPen(Theme::border(), 1));
        p.drawLine(rect.topLeft(), rect.topRight());
    }
    if (isDone(s))
        p.drawPixmap(g.symbol.translated(at).topLeft(),
                     Icons::pixmap(QStringLiteral("checkmark.circle.fill"), Theme::ok(), g.symbol.width(), dpr));
    else if (isFailed(s))
        p.drawPixmap(g.symbol.translated(at).topLeft(),
                     Icons::pixmap(QStringLiteral("xmark.circle.fill"), Theme::bad(), g.symbol.width(), dpr));
    else
        paintSpinner(p, g.symbol.translated(at), Theme::muted());

    const QFont small = PGFont::system(10.5);
    p.setFont(small);
    p.setPen(Theme::muted());
    p.drawText(g.trigger.translated(at), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(QFontMetrics(small), triggerOf(s), Qt::ElideRight, g.trigger.width()));
    const QFont body = PGFont::system(11);
    const QFontMetrics fm(body);
    p.setFont(body);
    p.drawText(g.date.translated(at), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(Fmt::stamp(s.createdAt), Qt::ElideRight, g.date.width()));
    // A long date can use up the space, and then the message isn't painted; partsOf() still gives
    // it as tip and description.
    if (isFailed(s) && s.error && g.error.width() > 0) {
        const QFont err = PGFont::system(10);
        p.setFont(err);
        p.setPen(Theme::bad());
        p.drawText(g.error.translated(at), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(QFontMetrics(err), *s.error, Qt::ElideRight, g.error.width()));
    }
    p.setFont(body);
    p.setPen(Theme::text());
    p.drawText(g.size.translated(at), Qt::AlignRight | Qt::AlignVCenter, sizeOf(s));
    const QList<Button> bs = buttons(row);
    for (qsizetype i = 0; i < bs.size(); ++i) {
        const Button b = bs.at(i);
        const QString symbol = b == Button::Restore    ? QStringLiteral("arrow.counterclockwise")
                               : b == Button::Download ? QStringLiteral("arrow.down.circle")
                                                       : QStringLiteral("trash");
        paintIconButton(p, g.buttons.at(i).translated(at), symbol, b == Button::Delete ? Theme::faint() : Theme::muted(),
                        PGFont::symbolPx(11), !(b == Button::Restore && m_busy));
    }
    p.restore();
}

// Turns the part number back into a button. Part 0, the row itself, becomes -1 and does nothing.
void StorageSnapshotRows::pressed(int row, int part)
{
    const QList<Button> bs = buttons(row);
    const int i = part - 1;
    if (i < 0 || i >= bs.size() || !m_press)
        return;
    // Checked here as well as in the part's enabled flag, so a press that arrives by another way
    // can't start a second action.
    if (bs.at(i) == Button::Restore && m_busy)
        return;
    m_press(bs.at(i), m_snaps.at(row));
}
