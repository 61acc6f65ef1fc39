/*
 * Draws the list of target locations and keeps the migration sheet in step with state that its
 * owner holds. A press on a row becomes picked() with the location's key and goes on to the pick
 * handler; nothing is marked at that point. The mark, the warning and the Start button change only
 * when setContent() is called with the new target. Rows are identified by DBLocationKey rather
 * than by position, so the choice and the current row can be found again after the list of
 * locations changes.
 */
#include "user/tabs/dbsettings/DBMigrateSheet.h"
#include "kit/ShownText.h"

#include "core/database/DBSettingsForm.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Empty.h"
#include "user/tabs/database/DBNote.h"
#include "user/tabs/dbsettings/DBPlaceIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString warningText = QStringLiteral(
    "The data is copied and checked row for row before anything switches; the original keeps running until then and "
    "stays if the copy fails. A backup of the source is kept under Backups. Writes made during the copy stop the "
    "migration — pause writers for the cleanest run, and update your apps' connection string afterwards.");

} // namespace

// ---- the locations --------------------------------------------------------------

namespace {

// A difference in one of these four fields is enough for setLocations() to replace the list and
// lay it out again.
bool sameLocation(const DBLocation& a, const DBLocation& b)
{
    return a.id == b.id && a.name == b.name && a.countryCode == b.countryCode && a.domainSuffix == b.domainSuffix;
}

// Row geometry in pixels: a box of RowHeight 50 less Pad 10 above and below leaves 30, the side of
// the tile.
constexpr int Pad = 10;
constexpr int Tile = 30;
constexpr int Dot = 18;

} // namespace

DBLocationRows::DBLocationRows(QWidget* parent) : ScrollRows(parent)
{
    setObjectName(QStringLiteral("locations"));
    ShownText::setAccessibleName(this, QStringLiteral("Locations"));
    setFrameShape(QFrame::NoFrame);
    // Five rows show before the list scrolls: 5 * (50 + 8) = 290. The first row has no gap above
    // it, so five boxes end at 282 and the last 8 pixels are the gap before a sixth.
    setMaxVisibleHeight(5 * (RowHeight + Gap));
}

// Takes one of three paths: new locations reset the list, a new choice repaints at most two rows,
// and a call with nothing changed does no work. That makes it cheap to call on each refresh.
void DBLocationRows::setLocations(const QList<DBLocation>& locations, const std::optional<QString>& chosen)
{
    // The sizes are compared first because std::equal reads as many entries from m_locations as
    // `locations` has, and would run past the end of a shorter list.
    const bool same = locations.size() == m_locations.size()
        && std::equal(locations.begin(), locations.end(), m_locations.begin(), sameLocation);
    const std::optional<QString> before = m_chosen;
    m_chosen = chosen;
    if (!same) {
        // The key has to be read before m_locations is replaced, since key() looks the row up in
        // the old list. If the current location moves from row 2 to row 5, rowOf() finds it there;
        // if it is gone, -1 leaves the current row as reset() set it.
        const QString current = key(currentRow());
        m_locations = locations;
        reset();
        const int row = rowOf(current);
        if (row >= 0 && row != currentRow())
            setCurrentRow(row);
        partsChanged();
        return;
    }
    if (before == chosen)
        return;
    // A pick marks another row: the two rows repaint, nothing is laid out.
    for (const std::optional<QString>& k : {before, chosen})
        if (k && rowOf(*k) >= 0)
            updateRow(rowOf(*k));
    // The checked state reported by partsOf() has changed too, so a repaint alone is not enough.
    partsChanged();
}

// A row outside the list, such as -1 for no current row, gives a null string.
QString DBLocationRows::key(int row) const
{
    return row >= 0 && row < m_locations.size() ? DBLocationKey::of(m_locations.at(row)) : QString();
}

// Scans from the top, so the first of two equal keys wins; -1 means the location is not listed.
int DBLocationRows::rowOf(const QString& key) const
{
    for (int i = 0; i < m_locations.size(); ++i)
        if (DBLocationKey::of(m_locations.at(i)) == key)
            return i;
    return -1;
}

// Part 0 is the whole box, the single part that partsOf() returns. A row out of range is ignored.
void DBLocationRows::pick(int row)
{
    if (row >= 0 && row < m_locations.size())
        press(row, 0);
}

// Describes the row as one checkable part. Its rectangle counts from the row's own top: row 0
// starts at 0, later rows at 8, which keeps the gap between boxes out of the part.
QList<PaintedRows::Part> DBLocationRows::partsOf(int row, int width) const
{
    const DBLocation& l = m_locations.at(row);
    Part p;
    p.rect = QRect(0, row > 0 ? Gap : 0, width, RowHeight);
    p.name = ShownText::spoken(l.name);
    // The tile's country letters, then the detail line.
    const QString letters = DBPlaceIcon::letters(l.countryCode, true);
    const QString detail = ShownText::spoken(DBSettingsForm::rowDetail(l));
    p.description = letters.isEmpty() ? detail : letters + QStringLiteral(", ") + detail;
    p.role = QAccessible::RadioButton;
    p.pressable = true;
    p.checkable = true;
    p.checked = m_chosen && *m_chosen == DBLocationKey::of(l);
    return {p};
}

void DBLocationRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    const DBLocation& l = m_locations.at(row);
    // Must leave out the same gap as partsOf(), or the painted box and the pressable one drift
    // apart.
    const QRect box = rect.adjusted(0, row > 0 ? Gap : 0, 0, 0);
    const bool selected = m_chosen && *m_chosen == DBLocationKey::of(l);
    const bool current = hasFocus() && currentRow() == row;
    const qreal dpr = devicePixelRatioF();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (selected)
        Theme::drawRounded(p, QRectF(box), 8, Theme::alpha(Theme::brand(), 0.08), Theme::alpha(Theme::brand(), 0.5));
    else
        Theme::drawRounded(p, QRectF(box), 8, Theme::alpha(Theme::raised(), 0.4),
                           current ? Theme::borderStrong() : Theme::border());
    const QRect inner = box.adjusted(Pad, Pad, -Pad, -Pad);
    DBPlaceIcon::paint(p, QRect(inner.left(), inner.center().y() - Tile / 2, Tile, Tile), 6, 14, 12, true, l.countryCode,
                       dpr);
    // QRect::right() is the last pixel inside, hence the + 1 in the widths below. With a row 400
    // wide, inner runs from 10 to 389; the check mark starts at 372 and the text at 50, leaving
    // 313 pixels for text when selected and 340 when not.
    int right = inner.right();
    if (selected) {
        const QRect dot(right - Dot + 1, inner.center().y() - Dot / 2, Dot, Dot);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::brand());
        p.drawEllipse(QRectF(dot));
        const QPixmap pm = Icons::pixmap(QStringLiteral("checkmark"), Theme::black(), 9, dpr);
        const QSizeF s = pm.deviceIndependentSize();
        p.drawPixmap(QPointF(dot.left() + (Dot - s.width()) / 2, dot.top() + (Dot - s.height()) / 2), pm);
        right = dot.left() - 10;
    }
    const int left = inner.left() + Tile + 10;
    // In a very narrow list the difference goes negative; zero keeps the text rectangles valid.
    const int textW = std::max(0, right - left + 1);
    const QFont nameFont = PGFont::system(12, QFont::Medium);
    const QFont detailFont = PGFont::system(11);
    const QFontMetrics nfm(nameFont);
    const QFontMetrics dfm(detailFont);
    // The two lines and the 2 pixels between them are centred as one block.
    const int top = inner.center().y() - (nfm.height() + 2 + dfm.height()) / 2;
    p.setFont(nameFont);
    p.setPen(Theme::text());
    p.drawText(QRect(left, top, textW, nfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(nfm, l.name, Qt::ElideRight, textW));
    p.setFont(detailFont);
    p.setPen(Theme::faint());
    p.drawText(QRect(left, top + nfm.height() + 2, textW, dfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(dfm, DBSettingsForm::rowDetail(l), Qt::ElideRight, textW));
    p.restore();
}

// Reports the key instead of the row number, which stays meaningful if the list is replaced while
// the choice is handled.
void DBLocationRows::pressed(int row, int)
{
    emit picked(key(row));
}

// ---- the sheet -----------------------------------------------------------------

DBMigrateSheet::DBMigrateSheet(Handlers handlers, QWidget* parent)
    : PGSheet(QStringLiteral("Migrate Database"), QStringLiteral("Select a new location for your database"), Width, parent),
      m_handlers(std::move(handlers))
{
    // The layout stays without a list until the first setContent().
    m_list = contentLayout();
    // Escape and the window's close take the Cancel path.
    auto* cancel = new GhostButton(QStringLiteral("Cancel"), this);
    m_cancel = cancel;
    auto* start = new PrimaryButton(QStringLiteral("Start Migration"), this);
    m_start = start;
    addFooter(cancel);
    addFooter(start);
    setCancelButton(cancel);

    // Each handler is tested before the call because calling an empty std::function throws.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_handlers.cancel)
            m_handlers.cancel();
    });
    connect(start, &QAbstractButton::clicked, this, [this] {
        if (m_handlers.start)
            m_handlers.start();
    });
}

// Can be called repeatedly: each optional piece is created only when absent and removed only when
// present, so m_warning and m_empty also tell whether it is shown.
void DBMigrateSheet::setContent(const QList<DBLocation>& offered, const std::optional<QString>& target, bool migrating)
{
    m_start->setText(migrating ? QStringLiteral("Migrating...") : QStringLiteral("Start Migration"));
    m_start->setEnabled(target.has_value() && !migrating);
    // Half opacity while nothing is chosen.
    if (!target && !m_start->graphicsEffect()) {
        auto* fade = new QGraphicsOpacityEffect(m_start);
        fade->setOpacity(0.5);
        m_start->setGraphicsEffect(fade);
    } else if (target && m_start->graphicsEffect()) {
        // QWidget owns its effect, so passing null also deletes the fade.
        m_start->setGraphicsEffect(nullptr);
    }

    // The list is one painted view: a pick repaints two rows, new
    // locations lay it out again; the current row and the scroll stay.
    if (!m_rows) {
        m_rows = new DBLocationRows;
        connect(m_rows, &DBLocationRows::picked, this, [this](const QString& key) {
            if (m_handlers.pick)
                m_handlers.pick(key);
        });
        // Adding it to the layout gives the list its parent and thereby its owner.
        m_list->addWidget(m_rows);
    }
    // Has to be read before setLocations() overwrites the old choice.
    const bool firstPick = target && !m_rows->chosen();
    m_rows->setLocations(offered, target);
    m_rows->setVisible(!offered.isEmpty());
    if (offered.isEmpty() && !m_empty) {
        m_empty = new Empty(QStringLiteral("No other locations available"));
        m_list->insertWidget(0, m_empty);
    } else if (!offered.isEmpty() && m_empty) {
        // Hiding takes the notice out of the layout at once, while deleteLater() waits for the
        // event loop.
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    if (target && !m_warning) {
        m_warning = new DBNote(warningText, QStringLiteral("Host and port will change"), Theme::warn(),
                               QStringLiteral("exclamationmark.triangle.fill"));
        m_list->addWidget(m_warning);
    } else if (!target && m_warning) {
        m_warning->hide();
        m_warning->deleteLater();
        m_warning = nullptr;
    }
    // The keyboard goes to the chosen location.
    if (target && (firstPick || m_rows->currentRow() != m_rows->rowOf(*target))) {
        // A target that is not among the offered locations gives -1 and leaves the current row and
        // the focus alone.
        const int row = m_rows->rowOf(*target);
        if (row >= 0) {
            m_rows->setCurrentRow(row);
            if (isVisible())
                m_rows->setFocus();
        }
    }
}
