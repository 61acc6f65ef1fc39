/*
 * Paints the read-only users as rows and handles their reveal, copy and delete buttons without a
 * widget for each. geometry() works out a row's rectangles, and both paintRow() and partsOf() use
 * it, so what is drawn and what can be pressed agree. buttons() and buttonName() decide which
 * buttons a row has, and pressed() uses them to find the one that was hit. Revealed and deleting
 * users are remembered by id, which survives a new list; the copied mark is a row number and is
 * dropped by setUsers(). Deleting is left to the owner through removeAsked.
 */
#include "user/tabs/database/DBUserRows.h"

#include "core/Fmt.h"
#include "core/database/DBFmt.h"
#include "kit/Clipboard.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/Tag.h"
#include "user/tabs/database/DBInput.h"
#include "user/tabs/database/DBValueField.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int Gap = 8;      // between two users
constexpr int Pad = 10;     // inside a user's box
constexpr int LineH = 20;   // the name line (the delete button's height)
constexpr int LineGap = 6;  // between the name line and the connection box
constexpr int ButtonPx = 20;  // the reveal, copy and delete buttons
constexpr int BoxPadX = 13; // the connection box's border and the field's margins
// Border, margin, button, margin, border: 1 + 9 + 20 + 9 + 1 = 40 px. geometry() insets the field
// by 10 px at the top and bottom to match.
constexpr int BoxH = 1 + 9 + ButtonPx + 9 + 1;
constexpr int CopiedMs = 1500;

QFont monoFont() { return PGFont::mono(11); }

QString connectionOf(const DBUserInfo& u) { return u.connectionString.value_or(QString()); }

} // namespace

// The rectangles of one row, measured from the row's own top left corner; paintRow() moves them to
// where the row is drawn.
struct DBUserRows::Geometry {
    QRect box;     // the user's rounded box
    QRect symbol;  // the eye before the name
    QRect name;
    QList<QRect> pills;
    QRect remove;  // the delete button (or its spinner)
    QRect field;   // the connection box
    QRect text;    // the connection string in it
    QRect reveal;
    QRect copy;    // empty when there is no connection string
};

DBUserRows::DBUserRows(QWidget* parent) : ScrollRows(parent)
{
    setObjectName(QStringLiteral("readonlyUsers"));
    ShownText::setAccessibleName(this, QStringLiteral("Read-only users"));
    setFrameShape(QFrame::NoFrame);
    m_copiedTimer = new QTimer(this);
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(CopiedMs);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        // The mark is cleared before the repaint, so the row is drawn with its copy symbol again.
        // The range check covers a row that no longer exists.
        const int row = m_copiedRow;
        m_copiedRow = -1;
        if (row >= 0 && row < rows())
            updateRow(row);
    });
}

int DBUserRows::indexOf(const QString& id) const
{
    for (int i = 0; i < m_users.size(); ++i)
        if (m_users.at(i).id == id)
            return i;
    return -1;
}

// Replaces the list and keeps the current user current, even at another row. If "b" was current at
// row 1 and a new user now comes first, "b" is found again at row 2 with the same part. The id has
// to be read before m_users is overwritten.
void DBUserRows::setUsers(QList<DBUserInfo> users)
{
    const int current = currentRow();
    const std::optional<QString> currentId =
        current >= 0 && current < m_users.size() ? std::optional<QString>(m_users.at(current).id) : std::nullopt;
    const int part = currentPart();
    m_users = std::move(users);
    // Revealed users that are gone are forgotten.
    QSet<QString> ids;
    ids.reserve(m_users.size());
    for (const DBUserInfo& u : m_users)
        ids.insert(u.id);
    m_revealed.intersect(ids);
    // The mark is a row number, which could belong to another user in the new list.
    m_copiedRow = -1;
    m_copiedTimer->stop();
    reset();
    if (currentId) {
        const int now = indexOf(*currentId);
        if (now >= 0 && now != currentRow())
            setCurrent(now, part);
    }
    partsChanged();
}

// Marks the user being deleted, or none. The row's Delete part goes away with it, so the parts are
// announced as changed, and the whole viewport is repainted because both the old and the new row
// may look different.
void DBUserRows::setDeleting(const std::optional<QString>& id)
{
    if (m_deleting == id)
        return;
    m_deleting = id;
    setSpinning(m_deleting.has_value());
    partsChanged();
    viewport()->update();
}

bool DBUserRows::isRevealed(int row) const
{
    return row >= 0 && row < m_users.size() && m_revealed.contains(m_users.at(row).id);
}

// Shows or hides one user's connection string. The parts change as well as the picture: the
// button's name turns from "Reveal" to "Hide" and the row's description holds the shown text.
void DBUserRows::setRevealed(int row, bool reveal)
{
    if (row < 0 || row >= m_users.size())
        return;
    if (reveal)
        m_revealed.insert(m_users.at(row).id);
    else
        m_revealed.remove(m_users.at(row).id);
    partsChanged();
    updateRow(row);
}

// The text as it may be seen now, masked unless revealed. Painting and the accessible description
// both take it from here, so a hidden password is not given away by the description.
QString DBUserRows::shownConnection(int row) const
{
    const QString cs = connectionOf(m_users.at(row));
    return DBValueField::displayed(cs, true, isRevealed(row), DBFmt::maskURL(cs));
}

// "read-only" must stay last: paintRow() gives the last pill the ok colour and the others the
// muted one.
QStringList DBUserRows::pills(int row) const
{
    const DBUserInfo& u = m_users.at(row);
    QStringList out;
    if (u.label && !u.label->isEmpty())
        out << *u.label;
    out << QStringLiteral("read-only");
    return out;
}

// The buttons a row has at this moment: no Copy without a connection string, no Delete while that
// user is being deleted.
QList<DBUserRows::Button> DBUserRows::buttons(int row) const
{
    const DBUserInfo& u = m_users.at(row);
    QList<Button> out{Button::Reveal};
    if (!connectionOf(u).isEmpty())
        out << Button::Copy;
    if (!(m_deleting && *m_deleting == u.id))
        out << Button::Delete;
    return out;
}

// The names within a row must differ, as pressed() and pressButton() find a button by its name.
QString DBUserRows::buttonName(int row, Button b) const
{
    switch (b) {
    case Button::Reveal:
        return isRevealed(row) ? QStringLiteral("Hide") : QStringLiteral("Reveal");
    case Button::Copy:
        return QStringLiteral("Copy");
    case Button::Delete:
        return QStringLiteral("Delete");
    }
    return {};
}

// Presses a button from code, by the same path as a user's press. A button the row lacks now is
// ignored.
void DBUserRows::pressButton(int row, Button b)
{
    if (row < 0 || row >= m_users.size() || !buttons(row).contains(b))
        return;
    press(row, partNamed(row, buttonName(row, b)));
}

// Lays out one row. For row 1 at width 400 the box is at y 8, 86 px high, and its content runs
// from x 10 to 389. Delete takes x 370 to 389 and the connection box starts at y 44. In it, copy
// starts at x 357, reveal at 331, and the text has 298 px from x 23.
DBUserRows::Geometry DBUserRows::geometry(int row, int width) const
{
    const DBUserInfo& u = m_users.at(row);
    Geometry g;
    const int top = row > 0 ? Gap : 0;
    g.box = QRect(0, top, width, Pad + LineH + LineGap + BoxH + Pad);
    const QRect inner = g.box.adjusted(Pad, Pad, -Pad, -Pad);
    const QRect line(inner.left(), inner.top(), inner.width(), LineH);

    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1 here
    // and below.
    g.remove = QRect(line.right() - ButtonPx + 1, line.top(), ButtonPx, ButtonPx);
    const int symbolPx = PGFont::symbolPx(10);
    g.symbol = QRect(line.left(), line.center().y() - symbolPx / 2, symbolPx, symbolPx);
    int right = g.remove.left() - 6;
    // The pills keep their size; the name takes what is left.
    const Tag::Look look = Tag::capsule();
    QList<QSize> sizes;
    int pillsW = 0;
    for (const QString& t : pills(row)) {
        const QSize s = Tag::sizeFor(ShownText::slice(t), look);
        sizes << s;
        pillsW += s.width() + 6;
    }
    const QFontMetrics fm(monoFont());
    const int nameLeft = g.symbol.right() + 1 + 6;
    // A pixel to spare: a name laid out at exactly its advance may round to an elision.
    const int nameW = std::clamp(ShownText::advance(fm, u.username) + 2, 0, std::max(0, right - pillsW - nameLeft));
    g.name = QRect(nameLeft, line.top(), nameW, LineH);
    int x = g.name.right() + 1 + 6;
    for (const QSize& s : sizes) {
        // A pill that would run into the delete button is cut, down to a width of 0, which
        // paintRow() skips.
        const int w = std::min(s.width(), std::max(0, right - x));
        g.pills << QRect(x, line.center().y() - s.height() / 2, w, s.height());
        x += w + 6;
    }

    g.field = QRect(inner.left(), line.bottom() + 1 + LineGap, inner.width(), BoxH);
    const QRect fieldInner = g.field.adjusted(BoxPadX, 10, -BoxPadX, -10);
    int bx = fieldInner.right() + 1;
    // Without a copy button, reveal moves to the right edge and the text gains 26 px.
    if (!connectionOf(u).isEmpty()) {
        g.copy = QRect(bx - ButtonPx, fieldInner.top(), ButtonPx, ButtonPx);
        bx = g.copy.left() - 6;
    }
    g.reveal = QRect(bx - ButtonPx, fieldInner.top(), ButtonPx, ButtonPx);
    g.text = QRect(fieldInner.left(), fieldInner.top(), std::max(0, g.reveal.left() - 10 - fieldInner.left()), ButtonPx);
    return g;
}

// Must equal the top gap plus the box height in geometry(): 86 px for the first row, 94 px for the
// others.
int DBUserRows::rowHeight(int row) const
{
    return (row > 0 ? Gap : 0) + Pad + LineH + LineGap + BoxH + Pad;
}

// Describes a row for pressing and for screen readers. Part 0 is the user as a whole, with the
// pills and the shown connection string as its description; the buttons follow in the order of
// buttons().
QList<PaintedRows::Part> DBUserRows::partsOf(int row, int width) const
{
    const DBUserInfo& u = m_users.at(row);
    const Geometry g = geometry(row, width);
    QList<Part> out;
    Part item;
    item.rect = g.box;
    item.name = ShownText::spoken(u.username);
    QStringList description = pills(row);
    description << shownConnection(row);
    for (QString& d : description)
        d = ShownText::spoken(d);
    item.description = description.join(QStringLiteral(", "));
    out << item;
    for (Button b : buttons(row)) {
        Part p;
        p.pressable = true;
        p.role = QAccessible::Button;
        p.name = buttonName(row, b);
        p.tip = p.name;
        switch (b) {
        case Button::Reveal:
            p.rect = g.reveal;
            p.checkable = true;
            p.checked = isRevealed(row);
            break;
        case Button::Copy:
            p.rect = g.copy;
            break;
        case Button::Delete:
            p.rect = g.remove;
            break;
        }
        out << p;
    }
    return out;
}

// Draws one row from the same rectangles that partsOf() reports. The painter's state is saved and
// restored, so the pen, brush and font set here do not reach the next row.
void DBUserRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    const DBUserInfo& u = m_users.at(row);
    const Geometry g = geometry(row, rect.width());
    const QPoint at = rect.topLeft();
    const qreal dpr = devicePixelRatioF();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    // The user's box: the canvas at half opacity, 8 px corners, 1 px border.
    p.setPen(QPen(Theme::border(), 1));
    p.setBrush(Theme::alpha(Theme::canvas(), 0.5));
    // A 1 px pen is centred on its path, so the half pixel inset puts the border on whole pixels
    // instead of blurring it over two.
    p.drawRoundedRect(QRectF(g.box.translated(at)).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    p.drawPixmap(g.symbol.translated(at).topLeft(), Icons::pixmap(QStringLiteral("eye"), Theme::ok(), g.symbol.width(), dpr));
    const QFont mono = monoFont();
    const QFontMetrics fm(mono);
    p.setFont(mono);
    p.setPen(Theme::text());
    p.drawText(g.name.translated(at), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(fm, u.username, Qt::ElideRight, g.name.width()));
    const QStringList texts = pills(row);
    const Tag::Look look = Tag::capsule();
    for (int i = 0; i < g.pills.size(); ++i) {
        if (g.pills.at(i).width() <= 0)
            continue;
        const bool last = i == g.pills.size() - 1;
        Tag::paint(p, QRectF(g.pills.at(i).translated(at)), ShownText::slice(texts.at(i)),
                   last ? Theme::ok() : Theme::muted(), look);
    }
    // The spinner takes the delete button's place: 20 px less 4 on each side leaves 12.
    if (m_deleting && *m_deleting == u.id)
        paintSpinner(p, g.remove.translated(at).adjusted(4, 4, -4, -4), Theme::muted());
    else
        paintIconButton(p, g.remove.translated(at), QStringLiteral("trash"), Theme::muted(), PGFont::symbolPx(11));

    // The connection box on the inputs' fill.
    p.setPen(QPen(Theme::border(), 1));
    p.setBrush(DBInput::fill());
    p.drawRoundedRect(QRectF(g.field.translated(at)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(mono);
    p.setPen(Theme::text());
    // Eliding in the middle keeps both the start and the end of a long string readable.
    p.drawText(g.text.translated(at), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(fm, shownConnection(row), Qt::ElideMiddle, g.text.width()));
    paintIconButton(p, g.reveal.translated(at), isRevealed(row) ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                    Theme::muted(), 11);
    if (!g.copy.isEmpty()) {
        const bool copied = m_copiedRow == row;
        paintIconButton(p, g.copy.translated(at), copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                        copied ? Theme::ok() : Theme::muted(), 11);
    }
    p.restore();
}

// Carries out a press on a part of a row. The part number is turned into a name and matched
// against the row's buttons, as the numbers shift when Copy or Delete is absent. A number out of
// range gives an empty name, which matches no button.
void DBUserRows::pressed(int row, int part)
{
    const QList<Part> all = partsOf(row, viewport()->width());
    const QString name = all.value(part).name;
    for (Button b : buttons(row)) {
        if (buttonName(row, b) != name)
            continue;
        switch (b) {
        case Button::Reveal:
            setRevealed(row, !isRevealed(row));
            break;
        case Button::Copy:
            // The clipboard only (never the selection): a copied secret is
            // not pasted by a middle click.
            Clipboard::setText(connectionOf(m_users.at(row)));
            // The first press's mark runs its time; a press on another row moves it.
            if (m_copiedRow != row || !m_copiedTimer->isActive()) {
                // The row that had the mark is repainted too, or its checkmark would stay on
                // screen. A second press on the same row within the 1500 ms copies again but does
                // not restart the timer.
                const int before = m_copiedRow;
                m_copiedRow = row;
                m_copiedTimer->start();
                if (before >= 0 && before < rows())
                    updateRow(before);
            }
            updateRow(row);
            break;
        case Button::Delete:
            // The list is not changed here; the row stays until the owner calls setUsers() without
            // that user.
            emit removeAsked(m_users.at(row));
            break;
        }
        return;
    }
}
