/*
 * Shows one preview as a painted row: head texts beside an icon tile, then a wrapping line of
 * buttons and an expiry label. The constructor turns the preview into held texts and an ordered
 * item list, and layOut turns those into rectangles for a given width. parts and paint both read
 * that geometry, so what can be pressed or named lies exactly where it is drawn. Part numbers run
 * through the head first and the items after it, an order that headParts, keyOf, partOf and parts
 * share. Only redate changes the row's content later, and it drops the stored geometry when it
 * does.
 */
#include "user/tabs/previews/SCPreviewRow.h"

#include "core/Fmt.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/controls/PGMiniButton.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGFlow.h"
#include "user/tabs/servicecore/SC.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Pad = 12;       // around the row
constexpr int Tile = 28;      // the icon tile
// 12 + 28 + 10 = 50, the left edge of the title, PR title and branch.
constexpr int TextX = Pad + Tile + 10;
constexpr int TextGap = 3;    // between the lines of text
constexpr int HeadGap = 8;    // between the texts and the actions
constexpr int FlowSpacing = 5;
constexpr int FlowLineSpacing = 6;
constexpr int ItemHeight = 22;
// Marks the one item that is a label and not a button. Button queries, sizing, parts and painting
// all test for this key.
const QString ExpiryKey = QStringLiteral("expiry");

QFont titleFont() { return PGFont::system(12.5, QFont::Medium); }
QFont tagFont() { return PGFont::system(9, QFont::DemiBold); }
QFont prTitleFont() { return PGFont::system(11); }
QFont sourceFont() { return PGFont::system(10); }
QFont commitFont() { return PGFont::mono(10); }
QFont itemFont() { return PGFont::system(10.5, QFont::Medium); }

// The slice of a server text a row holds, on one line.
QString heldLine(const QString& s)
{
    QString held = ShownText::held(s);
    held.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return held;
}

} // namespace

// Rectangles are relative to the row's top left corner. items runs parallel to m_items, so the
// same index addresses an item and its rectangle.
struct SCPreviewRow::Geometry {
    int height = 0;
    QRect tile, title, badge, prTitle, branchIcon, branch, commit;
    QString prTitleShown;
    bool prTitleElided = false;
    QList<QRect> items;
};

// m_badge is made from m_status, so m_status has to be declared before it in the class: members
// are initialized in declaration order, not in the order written here.
SCPreviewRow::SCPreviewRow(const SCPreview& p, bool busy, const QDateTime& now)
    : m_preview(p), m_tone(Theme::color(PreviewsModel::tone(p.status))), m_title(heldLine(PreviewsModel::title(p))),
      m_status(heldLine(PreviewsModel::badgeText(p))), m_badge(m_status.toUpper()),
      m_branch(heldLine(p.prBranch.value_or(QString())))
{
    // The row holds, measures, paints and names only slices of the server's
    // texts; the preview itself (what a press acts on) keeps them whole.
    if (p.prTitle && !p.prTitle->isEmpty())
        m_prTitle = heldLine(*p.prTitle);
    if (p.commitHash)
        m_commit = PreviewsModel::shortCommit(*p.commitHash);
    const PreviewsModel::Items items = PreviewsModel::items(p);
    // The order of the add calls is the order on screen and also the order of the part numbers.
    const auto add = [&](const char* key, const QString& label, const QString& symbol, const QColor& tone, bool enabled,
                         const QString& tip = QString()) {
        m_items.append({QLatin1String(key), label, symbol, tone, enabled, tip});
    };
    add("env", QStringLiteral("Env"), QStringLiteral("gearshape"), Theme::text(), true);
    if (items.domains)
        add("domains", QStringLiteral("Domains"), QStringLiteral("globe"), Theme::text(), true);
    // Without a readable date m_expiry stays empty, the row has no expiry item and redate has
    // nothing to do.
    if (Fmt::date(p.expiresAt)) {
        m_expiry = PreviewsModel::expiry(p.expiresAt, now).value_or(PreviewsModel::Expiry{});
        m_items.append({ExpiryKey, m_expiry->text, QStringLiteral("clock"), QColor(), true, m_expiry->tooltip});
    }
    // While busy, the items that change something (extend, merge, create PR, redeploy, delete) are
    // disabled but keep their place. Env, Domains, Open and View PR stay enabled.
    if (items.extend)
        add("extend", QStringLiteral("Extend 1 day"), QStringLiteral("clock"), SC::sky(), !busy,
            QStringLiteral("Keep this preview one more day"));
    if (items.open)
        add("open", QStringLiteral("Open"), QStringLiteral("arrow.up.right.square"), Theme::ok(), true);
    if (items.viewPr)
        add("viewPr", QStringLiteral("View PR"), QStringLiteral("chevron.left.forwardslash.chevron.right"), Theme::text(),
            true);
    if (items.merge)
        add("merge", QStringLiteral("Merge"), QStringLiteral("arrow.triangle.merge"), SC::violet(), !busy);
    if (items.createPr)
        add("createPr", QStringLiteral("Create PR"), QStringLiteral("arrow.triangle.pull"), SC::violet(), !busy);
    // The last two have no label: they are drawn as a symbol alone, and the tip serves as their
    // accessible name.
    add("redeploy", QString(), QStringLiteral("arrow.clockwise"), Theme::text(), !busy, QStringLiteral("Redeploy"));
    add("delete", QString(), QStringLiteral("trash"), Theme::bad(), !busy, QStringLiteral("Delete"));
}

// Recomputes the expiry for a new time and returns true only if it changed, which tells the caller
// that the row looks different. Items are edited in place, never added or removed, so part numbers
// stay valid.
bool SCPreviewRow::redate(const QDateTime& now)
{
    if (!m_expiry)
        return false;
    const PreviewsModel::Expiry next = PreviewsModel::expiry(m_preview.expiresAt, now).value_or(PreviewsModel::Expiry{});
    if (next == *m_expiry)
        return false;
    m_expiry = next;
    // A new label can have another width, which may wrap the items differently and change the
    // row's height.
    m_geometry.clear();
    for (Item& item : m_items)
        if (item.key == ExpiryKey) {
            item.label = next.text;
            item.tip = next.tooltip;
        }
    return true;
}

bool SCPreviewRow::hasButton(const QString& key) const
{
    return key != ExpiryKey && std::any_of(m_items.begin(), m_items.end(), [&](const Item& i) { return i.key == key; });
}

// Returns false for a key the row doesn't have and for the expiry label, although that item is
// stored as enabled.
bool SCPreviewRow::isEnabled(const QString& key) const
{
    for (const Item& i : m_items)
        if (i.key == key)
            return key != ExpiryKey && i.enabled;
    return false;
}

QString SCPreviewRow::accessibleName(const Item& item) { return item.label.isEmpty() ? item.tip : item.label; }

// The stored layout depends on the width and on the row's texts, so code that changes a text or an
// item must clear m_geometry, as redate does.
const SCPreviewRow::Geometry& SCPreviewRow::geometry(int width) const
{
    return m_geometry.at(width, [&] { return layOut(width); });
}

// Works from top to bottom with y as the running edge: title and badge, optional PR title, branch
// and commit, then the items. Everything paint and parts need is measured here.
SCPreviewRow::Geometry SCPreviewRow::layOut(int width) const
{
    Geometry g;
    g.tile = QRect(Pad, Pad, Tile, Tile);
    // At width 400 this is 400 - 12 - 50 = 338. The lower bound of 0 keeps very narrow rows from
    // getting negative widths.
    const int textW = std::max(0, width - Pad - TextX);
    int y = Pad;

    // The title with the status badge after it.
    const QFontMetrics tfm(titleFont());
    const QFontMetrics bfm(tagFont());
    const QSize badge(bfm.horizontalAdvance(m_badge) + 10, bfm.height() + 4);
    const int lineH = std::max(PaintedRows::labelHeight(titleFont()), badge.height());
    // The badge keeps its full width and the title gives way: with 338 available and a badge 60
    // wide, the title gets at most 272.
    const int titleW = std::min(ShownText::advance(tfm, m_title), std::max(0, textW - 6 - badge.width()));
    g.title = QRect(TextX, y, titleW, lineH);
    g.badge = QRect(QPoint(TextX + titleW + 6, y + (lineH - badge.height()) / 2), badge);
    y += lineH + TextGap;

    if (m_prTitle) {
        const QFontMetrics fm(prTitleFont());
        g.prTitleShown = ShownText::elided(fm, *m_prTitle, Qt::ElideRight, textW);
        // Remembered so that parts offers the full title as a tip only when the row shows it
        // shortened.
        g.prTitleElided = g.prTitleShown != *m_prTitle;
        g.prTitle = QRect(TextX, y, textW, fm.height());
        y += fm.height() + TextGap;
    }

    // The branch (a symbol and the name), then the commit.
    const QFontMetrics sfm(sourceFont());
    const QFontMetrics cfm(commitFont());
    const int branchH = std::max(9, PaintedRows::labelHeight(sourceFont()));
    const int sourceH = std::max(branchH, m_commit ? PaintedRows::labelHeight(commitFont()) : 0);
    // Centres the branch on the line when the commit's font is taller: heights 13 and 15 move it
    // down by 1.
    const int branchTop = y + (sourceH - branchH) / 2;
    g.branchIcon = QRect(TextX, branchTop + (branchH - 9) / 2, 9, 9);
    g.branch = QRect(TextX + 9 + 3, branchTop, ShownText::advance(sfm, m_branch), branchH);
    // QRect::right() is left + width - 1, so the + 1 gives the true edge before the gap of 10.
    if (m_commit)
        g.commit = QRect(g.branch.right() + 1 + 10, y, cfm.horizontalAdvance(*m_commit), sourceH);
    y += sourceH;

    // A short head still leaves room for the tile, so the items start no higher than 12 + 28 + 8 =
    // 48.
    y = std::max(y, Pad + Tile) + HeadGap;
    QList<QSize> sizes;
    const QFontMetrics ifm(itemFont());
    // These widths must match the offsets in paint: 7 at each side, a symbol of 10 and a gap of 4
    // before a label. A text 40 wide thus makes an item of 68, and a symbol alone takes 24.
    for (const Item& i : m_items) {
        if (i.key == ExpiryKey)
            sizes.append({7 + 10 + 4 + ShownText::advance(ifm, i.label) + 7, ItemHeight});
        else if (i.label.isEmpty())
            sizes.append({7 + 10 + 7, ItemHeight});
        else
            sizes.append({ifm.size(Qt::TextShowMnemonic, i.label).width() + 14 + (i.symbol.isEmpty() ? 0 : 14), ItemHeight});
    }
    const int flowW = std::max(0, width - 2 * Pad);
    const int flowH = PGFlow::measure(sizes, flowW, FlowSpacing, FlowLineSpacing).height();
    g.items = PGFlow::place(sizes, QRect(Pad, y, flowW, flowH), FlowSpacing, FlowLineSpacing);
    g.height = y + flowH + Pad;
    return g;
}

int SCPreviewRow::height(int width) const { return geometry(width).height; }

// The fixed 4 are the row itself, title, badge and branch. It must equal the number of parts that
// parts() emits before the items, or presses would reach the wrong item.
int SCPreviewRow::headParts() const { return 4 + (m_prTitle ? 1 : 0) + (m_commit ? 1 : 0); }

int SCPreviewRow::partCount() const { return headParts() + int(m_items.size()); }

// With a PR title and a commit there are 6 head parts, so part 5 gives an empty key and part 6
// gives "env", the first item.
QString SCPreviewRow::keyOf(int part) const
{
    const int i = part - headParts();
    return i >= 0 && i < m_items.size() ? m_items.at(i).key : QString();
}

// The inverse of keyOf, with -1 for a key the row doesn't have. The expiry label has a part number
// too.
int SCPreviewRow::partOf(const QString& key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).key == key)
            return headParts() + i;
    return -1;
}

QList<PaintedRows::Part> SCPreviewRow::parts(int width) const
{
    const Geometry& g = geometry(width);
    QList<PaintedRows::Part> out;
    const auto text = [&](const QRect& r, const QString& name, const QString& tip = QString()) {
        PaintedRows::Part part;
        part.rect = r;
        part.role = QAccessible::StaticText;
        part.name = name;
        part.tip = tip;
        out << part;
    };
    // Part 0 spans the whole row, and its description joins the texts that the following parts
    // name one by one.
    PaintedRows::Part row;
    row.rect = QRect(0, 0, width, g.height);
    row.name = m_title;
    QStringList about{m_status};
    if (m_prTitle)
        about << *m_prTitle;
    if (!m_branch.isEmpty())
        about << m_branch;
    if (m_commit)
        about << *m_commit;
    row.description = about.join(QStringLiteral(", "));
    out << row;
    text(g.title, m_title);
    // The badge reads as its status, as the status is written.
    text(g.badge, m_status);
    if (m_prTitle)
        text(g.prTitle, *m_prTitle, g.prTitleElided ? plainTip(*m_prTitle) : QString());
    // Emitted even when the branch is empty, because headParts counts it unconditionally.
    text(g.branch.united(g.branchIcon), m_branch);
    if (m_commit)
        text(g.commit, *m_commit);
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items.at(i);
        PaintedRows::Part part;
        part.rect = g.items.at(i);
        part.name = accessibleName(item);
        part.tip = item.tip;
        if (item.key == ExpiryKey) {
            part.role = QAccessible::StaticText;
        } else {
            part.role = QAccessible::Button;
            // Only an enabled button is marked pressable. A disabled one keeps its part, so the
            // numbers after it don't shift.
            part.pressable = item.enabled;
        }
        out << part;
    }
    return out;
}

void SCPreviewRow::paint(QPainter& p, const QRect& rect, qreal dpr) const
{
    const Geometry& g = geometry(rect.width());
    // Moves the origin so that the row-relative rectangles apply as they are. The painter isn't
    // restored here, so a caller that goes on drawing must save and restore it.
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);

    // The tinted square with the pull-request symbol.
    Theme::drawRounded(p, QRectF(g.tile), 6, Theme::alpha(m_tone, 0.10), QColor());
    p.drawPixmap(QRect(g.tile.left() + (Tile - 13) / 2, g.tile.top() + (Tile - 13) / 2, 13, 13),
                 Icons::pixmap(QStringLiteral("arrow.triangle.pull"), m_tone, 13, dpr));

    p.setFont(titleFont());
    p.setPen(Theme::text());
    p.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter, m_title);

    QColor fill = m_tone;
    fill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(g.badge), 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(m_tone);
    p.setFont(tagFont());
    p.drawText(g.badge, Qt::AlignCenter, m_badge);

    if (m_prTitle) {
        p.setFont(prTitleFont());
        p.setPen(Theme::muted());
        p.drawText(g.prTitle, Qt::AlignLeft | Qt::AlignVCenter, g.prTitleShown);
    }
    p.drawPixmap(g.branchIcon, Icons::pixmap(QStringLiteral("arrow.triangle.branch"), Theme::faint(), 9, dpr));
    p.setFont(sourceFont());
    p.setPen(Theme::faint());
    p.drawText(g.branch, Qt::AlignLeft | Qt::AlignVCenter, m_branch);
    // The commit has its own font but keeps the faint pen set for the branch.
    if (m_commit) {
        p.setFont(commitFont());
        p.drawText(g.commit, Qt::AlignLeft | Qt::AlignVCenter, *m_commit);
    }

    p.setFont(itemFont());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items.at(i);
        const QRect r = g.items.at(i);
        if (item.key == ExpiryKey) {
            const bool warn = m_expiry && m_expiry->warn;
            const QColor tone = warn ? Theme::warn() : Theme::muted();
            Theme::drawRounded(p, QRectF(r), 5, warn ? Theme::alpha(Theme::warn(), 0.10) : Theme::raised(), QColor());
            p.drawPixmap(QRect(r.left() + 7, r.top() + (r.height() - 10) / 2, 10, 10),
                         Icons::pixmap(QStringLiteral("clock"), tone, 10, dpr));
            p.setPen(tone);
            // The text starts at 7 + 10 + 4 = 21, and 28 adds the right padding of 7, which leaves
            // exactly the label width measured in layOut.
            p.drawText(QRect(r.left() + 21, r.top(), r.width() - 28, r.height()), Qt::AlignVCenter | Qt::AlignLeft, item.label);
            continue;
        }
        // A mini button: a disabled one at half strength.
        p.setOpacity(item.enabled ? 1.0 : 0.5);
        Theme::drawRounded(p, QRectF(r), 5, PGMiniButton::fillFor(item.tone, false), PGMiniButton::borderFor(item.tone));
        if (item.label.isEmpty()) {
            p.drawPixmap(QRect(r.left() + (r.width() - 10) / 2, r.top() + (r.height() - 10) / 2, 10, 10),
                         Icons::pixmap(item.symbol, item.tone, 10, dpr));
        } else {
            int x = r.left() + 7;
            p.drawPixmap(QRect(x, r.top() + (r.height() - 10) / 2, 10, 10), Icons::pixmap(item.symbol, item.tone, 10, dpr));
            x += 14;
            p.setPen(item.tone);
            p.drawText(QRect(x, r.top(), r.right() + 1 - 7 - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, item.label);
        }
        // Opacity stays on the painter, so without this reset an expiry label after a disabled
        // button would be dimmed too.
        p.setOpacity(1.0);
    }
}
