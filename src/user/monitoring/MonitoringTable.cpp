/*
 * Paints the project lines and the open project's resources panel itself, as rows for the
 * PaintedRows base. setProjects() copies the list and works out from the pane's state which row is
 * open and what its panel holds; heights, parts and painting are then derived from those fields.
 * The geometry is written twice, in partsOf() for tips, presses and accessibility and in
 * paintRow() and paintPanel() for the eye, so the two must change together. Parts are told apart
 * by index: 0 is the line, and the fold button, if there is one, comes last. A press goes to the
 * pane, which keeps the state.
 */
#include "user/monitoring/MonitoringTable.h"

#include "core/PGMon.h"
#include "core/monitoring/MonitoringMath.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGChip.h"
#include "kit/feedback/PlainTip.h"
#include "user/monitoring/MonitoringView.h"
#include "user/monitoring/PGMonColors.h"

#include <QPainter>

namespace {

// The project line.
constexpr int Pad = 14;       // the line's margins and spacing
constexpr int LinePad = 10;   // above and below the line's cells
constexpr int Avatar = 30;
constexpr int UsageWidth = 110;
constexpr int CostWidth = 220;
constexpr int AmountWidth = 86;
constexpr int Chevron = 16;
// The open panel.
constexpr int PanelSide = 15;  // 14 outside the frame, 1 for its edge
constexpr int PanelBottom = 13;
constexpr int CellPad = 12;    // a panel row's side margins
constexpr int CellGap = 8;
constexpr int Figure = 90;
constexpr int TypeWidth = 56;
constexpr int StatusWidth = 70;

QFont nameFont() { return PGFont::system(13, QFont::Medium); }
QFont headFont()
{
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}
QFont tagFont() { return PGFont::mono(9, QFont::DemiBold); }
QColor rule() { return Theme::alpha(Theme::border(), 0.7); }

QString usage(const std::optional<double>& v) { return PGMon::fmt(v.value_or(0), 3); }

// The panel's columns, leading edge first: name, type, vCPU, GB, disk, cost, status.
struct PanelColumns {
    int name, nameRight, type, cpu, gb, disk, cost, status;
    // Works inward from the right edge with fixed widths, so the name gets what is left, width -
    // 588 pixels. At width 800 the right limit is 773, status starts at 703, cost at 605, disk at
    // 507, gb at 409, cpu at 311 and type at 247; the name runs from 27 to 239.
    explicit PanelColumns(int width)
    {
        const int right = width - PanelSide - CellPad;
        status = right - StatusWidth;
        cost = status - CellGap - Figure;
        disk = cost - CellGap - Figure;
        gb = disk - CellGap - Figure;
        cpu = gb - CellGap - Figure;
        type = cpu - CellGap - TypeWidth;
        name = PanelSide + CellPad;
        nameRight = type - CellGap;
    }
};

// The box is 10 wider than the text, so the centred text has 5 pixels at either side. A font
// height of 12 gives a box 14 high that starts 7 above centerY.
void tag(QPainter& p, int x, int centerY, const QString& text, const QColor& color, const QColor& fill,
         const QColor& stroke)
{
    const QFontMetrics fm(tagFont());
    const QRect box(x, centerY - (fm.height() + 2) / 2, ShownText::advance(fm, text) + 10, fm.height() + 2);
    Theme::drawRounded(p, QRectF(box), 3, fill, stroke);
    p.setFont(tagFont());
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

void dot(QPainter& p, qreal x, qreal centerY, qreal size, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(x, centerY - size / 2, size, size));
    // The painter keeps its brush between calls; without this, shapes drawn later could be filled
    // with the dot's colour.
    p.setBrush(Qt::NoBrush);
}

// Draws one line and shortens it with an ellipsis only when it is wider than r. It sets font and
// pen itself, so it doesn't depend on what was drawn before.
void text(QPainter& p, const QRect& r, int align, const QFont& f, const QColor& c, const QString& s)
{
    p.setFont(f);
    p.setPen(c);
    const QFontMetrics fm(f);
    p.drawText(r, align | Qt::TextSingleLine,
               ShownText::advance(fm, s) <= r.width() ? s : ShownText::elided(fm, s, Qt::ElideRight, r.width()));
}

} // namespace

// The project line's columns, placed from the right edge inward. At width 900 the chevron is at
// 870, cost at 636, gb at 512 and cpu at 388; the texts run from 54 to 374, which is width - 580
// pixels.
struct MonitoringTable::Columns {
    int avatar, texts, textsRight, cpu, gb, cost, chevron;
    explicit Columns(int width)
    {
        chevron = width - Pad - Chevron;
        cost = chevron - Pad - CostWidth;
        gb = cost - Pad - UsageWidth;
        cpu = gb - Pad - UsageWidth;
        avatar = Pad;
        texts = Pad + Avatar + 10;
        textsRight = cpu - Pad;
    }
    QRect bar(int lineTop, int lineHeight) const
    {
        // The bar shares the cost cell with the amount: 220 - 86 - 10 leaves 124 pixels. It is 4
        // high and centred, so in a line of 50 it starts 23 below the top.
        return {cost + AmountWidth + 10, lineTop + (lineHeight - 4) / 2, CostWidth - AmountWidth - 10, 4};
    }
};

// Measures the fonts once and keeps the heights for the layout methods. They must be the fonts
// that the paint methods use: a font changed there but not here leaves its text in a row of the
// wrong height.
MonitoringTable::MonitoringTable(MonitoringView* pane, QWidget* parent) : PaintedRows(parent), m_pane(pane)
{
    setObjectName(QStringLiteral("projectRows"));
    ShownText::setAccessibleName(this, QStringLiteral("Projects"));
    m_nameLine = QFontMetrics(nameFont()).height();
    m_countLine = QFontMetrics(PGFont::system(11)).height();
    m_chipHeight = PGChip::chipSize(QStringLiteral("T"), false).height();
    m_headRow = 7 + QFontMetrics(headFont()).lineSpacing() + 7;
    const int tagHeight = QFontMetrics(tagFont()).height() + 2;
    // The tallest of name, tag, figures and status sets the row, plus 6 above and below: a tallest
    // cell of 15 gives 27.
    m_resourceRow = 6
                    + std::max({QFontMetrics(PGFont::system(12)).height(), tagHeight,
                                QFontMetrics(PGFont::mono(11)).height(), m_countLine})
                    + 6;
    m_previewRow = 5 + std::max({m_countLine, tagHeight, QFontMetrics(PGFont::mono(10.5)).height(), 10}) + 5;
    m_showAllRow = 8 + m_countLine + 8;
    m_emptyRow = 12 + QFontMetrics(PGFont::system(12)).height() + 12;
}

// Replaces the whole state. What belongs to the open row is cleared first, so nothing of an
// earlier panel survives when no row is open now. reset() comes last, once the fields behind the
// heights and parts agree with each other.
void MonitoringTable::setProjects(const QList<PGMonitor::Project>& projects, double total)
{
    m_projects = projects;
    m_total = total;
    m_open = -1;
    m_shown.clear();
    m_previewRows = 0;
    m_showAll.reset();
    m_emptyText.clear();
    const std::optional<QString> expanded = m_pane->expanded();
    // The open project is known by id and not by row, so it stays open when sorting moves it. An
    // id that isn't listed leaves m_open at -1, and no panel is shown.
    for (int i = 0; expanded && i < m_projects.size(); ++i)
        if (m_projects.at(i).projectId == *expanded)
            m_open = i;
    if (m_open >= 0) {
        const PGMonitor::Project& p = m_projects.at(m_open);
        const QList<PGMonitor::Resource> filtered = MonitoringMath::resources(p, m_pane->typeFilter());
        const bool all = m_pane->showAll().contains(p.projectId);
        m_shown = MonitoringMath::visible(filtered, all);
        for (const PGMonitor::Resource& r : std::as_const(m_shown))
            m_previewRows += int(r.previews.value_or(QList<PGMonitor::Preview>()).size());
        if (m_shown.isEmpty())
            m_emptyText = MonitoringMath::emptyText(m_pane->typeFilter());
        // Takes the filtered count, not the shown one: with 9 matching resources and the list
        // folded, m_shown has 8 and the label counts 9.
        m_showAll = MonitoringMath::showAllLabel(filtered.size(), all);
    }
    reset();
}

QStringList MonitoringTable::resourceIds() const
{
    QStringList out;
    for (const PGMonitor::Resource& r : m_shown)
        out << r.id;
    return out;
}

QString MonitoringTable::statusText(const QString& id) const
{
    for (const PGMonitor::Resource& r : m_shown)
        if (r.id == id)
            return r.isDeleted() ? QStringLiteral("Deleted") : QStringLiteral("Active");
    return {};
}

QString MonitoringTable::statusTip(const QString& id) const
{
    for (const PGMonitor::Resource& r : m_shown)
        if (r.id == id)
            return r.isDeleted() ? MonitoringMath::deletedTip(r) : QString();
    return {};
}

// The fold button is the last part of the open row, so its index is the count less one; -1 when
// there is no button. This holds only while partsOf() appends it last.
int MonitoringTable::showAllPart() const { return m_open >= 0 && m_showAll ? partCount(m_open) - 1 : -1; }

// A transfer chip taller than the name raises the name line. With a name line of 16 and a count
// line of 14 the texts take 31, more than the avatar's 30, and the line is 10 + 31 + 10 = 51 high.
int MonitoringTable::lineHeight(const PGMonitor::Project& p) const
{
    const int nameLine = MonitoringMath::transfer(p) ? std::max(m_nameLine, m_chipHeight) : m_nameLine;
    return LinePad + std::max(Avatar, nameLine + 1 + m_countLine) + LinePad;
}

// Adds up what paintPanel() steps through: a pixel for the frame's top edge, the heads and their
// rule, each resource with its rule, the previews, the fold button and the bottom margin.
// m_previewRows already covers all the shown resources, so it is added once and not per resource.
int MonitoringTable::panelHeight() const
{
    int h = 1 + m_headRow + 1;
    if (m_shown.isEmpty())
        h += m_emptyRow;
    h += int(m_shown.size()) * (m_resourceRow + 1) + m_previewRows * m_previewRow;
    if (m_showAll)
        h += m_showAllRow;
    return h + PanelBottom;
}

int MonitoringTable::rowHeight(int row) const
{
    const int h = lineHeight(m_projects.at(row)) + 1; // the rule under the row
    return row == m_open ? h + panelHeight() : h;
}

// Must equal the number of parts partsOf() returns for the row, since showAllPart() is counted
// from it. An open project without a chip, showing 8 resources of which one is deleted, with 2
// previews and the fold button, has 2 + 1 + 8 + 2 + 1 + 1 = 15 parts.
int MonitoringTable::partCount(int row) const
{
    // The line, the share bar, the transfer chip; the open panel's rows.
    const int line = MonitoringMath::transfer(m_projects.at(row)) ? 3 : 2;
    if (row != m_open)
        return line;
    int n = line + 1 + int(m_shown.size()) + m_previewRows; // the heads, the rows
    for (const PGMonitor::Resource& r : m_shown)
        n += r.isDeleted() ? 1 : 0;
    return n + (m_shown.isEmpty() ? 1 : 0) + (m_showAll ? 1 : 0);
}

// Lists the row's parts with rects measured from the row's own top, so they are the same wherever
// the row is scrolled to. The order is fixed: line, bar, chip, heads, then the panel from top to
// bottom. pressed() relies on the line being first and the fold button last.
QList<PaintedRows::Part> MonitoringTable::partsOf(int row, int width) const
{
    QList<Part> out;
    const PGMonitor::Project& p = m_projects.at(row);
    const int lineH = lineHeight(p);
    const Columns c(width);
    const double share = MonitoringMath::share(p, m_total);
    const std::optional<MonitoringMath::Transfer> transfer = MonitoringMath::transfer(p);

    Part line;
    line.rect = QRect(0, 0, width, lineH);
    line.role = QAccessible::Button;
    line.name = p.projectName;
    QStringList about{MonitoringMath::resourceCounts(p)};
    if (transfer)
        about << transfer->text;
    about << QStringLiteral("vCPU-min ") + PGMon::fmt(p.vcpuMinutes.value_or(0), 2)
          << QStringLiteral("GB-min ") + PGMon::fmt(p.memoryGBMinutes.value_or(0), 2)
          << QStringLiteral("Cost ") + PGMon::usdFine(p.totalCost);
    line.description = about.join(QStringLiteral(", "));
    line.pressable = true;
    out << line;

    Part bar;
    // Grown by 4 pixels above and below, as the bar itself is only 4 high; the part is 12 high and
    // easier to point at.
    bar.rect = c.bar(0, lineH).adjusted(0, -4, 0, 4);
    bar.role = QAccessible::StaticText;
    bar.name = MonitoringMath::shareTip(share);
    bar.tip = bar.name;
    out << bar;

    if (transfer) {
        const QFontMetrics fm(nameFont());
        // Repeats paintRow()'s placing, as the chip sits right after the name's drawn width. At
        // width 900 the texts have 320 pixels; a chip 60 wide leaves the name at most 254, so
        // after a longer name the chip starts at 54 + 254 + 6 = 314 and ends at 374.
        const int nameLine = std::max(m_nameLine, m_chipHeight);
        const int textsTop = LinePad + (std::max(Avatar, nameLine + 1 + m_countLine) - (nameLine + 1 + m_countLine)) / 2;
        const QSize chip = PGChip::chipSize(transfer->text, false);
        const int room = std::max(0, c.textsRight - c.texts - chip.width() - 6);
        const int nameW = std::min(ShownText::advance(fm, p.projectName), room);
        Part tag;
        tag.rect = QRect(QPoint(c.texts + nameW + 6, textsTop + (nameLine - chip.height()) / 2), chip);
        tag.role = QAccessible::StaticText;
        tag.name = transfer->text;
        tag.tip = plainTip(transfer->tip);
        out << tag;
    }
    if (row != m_open)
        return out;

    // The open panel.
    const PanelColumns pc(width);
    Part heads;
    heads.rect = QRect(PanelSide, lineH + 1, width - 2 * PanelSide, m_headRow);
    heads.role = QAccessible::StaticText;
    heads.name = QStringLiteral("Resource, Type, vCPU-min, GB-min, Disk GB-min, Cost, Status");
    out << heads;
    int y = lineH + 1 + m_headRow + 1;
    if (m_shown.isEmpty()) {
        Part empty;
        empty.rect = QRect(pc.name, y, width - 2 * (PanelSide + CellPad), m_emptyRow);
        empty.role = QAccessible::StaticText;
        empty.name = m_emptyText;
        out << empty;
        y += m_emptyRow;
    }
    const QRect inner(PanelSide, 0, width - 2 * PanelSide, 0);
    for (const PGMonitor::Resource& r : m_shown) {
        Part res;
        res.rect = QRect(inner.left(), y, inner.width(), m_resourceRow);
        res.name = r.name.value_or(QString());
        res.description = QStringList({r.type.value_or(QString()), QStringLiteral("vCPU-min ") + usage(r.cpuMin),
                                       QStringLiteral("GB-min ") + usage(r.memGBMin),
                                       QStringLiteral("Disk GB-min ") + usage(r.diskGBMin),
                                       QStringLiteral("Cost ") + PGMon::usdFine(r.cost), statusText(r.id)})
                              .join(QStringLiteral(", "));
        out << res;
        // Only a deleted status becomes a part of its own, as it can have a tip; an active one is
        // told by the row's description alone.
        if (r.isDeleted()) {
            Part status;
            status.rect = QRect(pc.status, y, StatusWidth, m_resourceRow);
            status.role = QAccessible::StaticText;
            status.name = QStringLiteral("Deleted");
            const QString tip = MonitoringMath::deletedTip(r);
            status.description = tip;
            status.tip = tip.isEmpty() ? QString() : plainTip(tip);
            out << status;
        }
        y += m_resourceRow;
        for (const PGMonitor::Preview& pv : r.previews.value_or(QList<PGMonitor::Preview>())) {
            Part prev;
            prev.rect = QRect(inner.left(), y, inner.width(), m_previewRow);
            prev.name = pv.label.value_or(QString());
            prev.description = QStringList({QStringLiteral("PR"), QStringLiteral("vCPU-min ") + usage(pv.cpuMin),
                                            QStringLiteral("GB-min ") + usage(pv.memGBMin),
                                            QStringLiteral("Disk GB-min ") + usage(pv.diskGBMin),
                                            QStringLiteral("Cost ") + PGMon::usdFine(pv.cost), QStringLiteral("Preview")})
                                   .join(QStringLiteral(", "));
            out << prev;
            y += m_previewRow;
        }
        // Steps over the rule that paintPanel() draws after the previews; without it the later
        // parts would drift up by a pixel per resource.
        y += 1;
    }
    if (m_showAll) {
        Part more;
        more.rect = QRect(inner.left(), y, inner.width(), m_showAllRow);
        more.role = QAccessible::Button;
        more.name = *m_showAll;
        more.pressable = true;
        out << more;
    }
    return out;
}

// Part 0 opens or closes the project and the open row's fold button folds or unfolds its list;
// presses on the other parts do nothing.
void MonitoringTable::pressed(int row, int part)
{
    if (row < 0 || row >= m_projects.size())
        return;
    // A copy, not a reference: listing the rows again replaces m_projects while the call using the
    // id is still running.
    const QString id = m_projects.at(row).projectId;
    if (part == 0)
        m_pane->toggleExpanded(id);
    else if (row == m_open && part == showAllPart()) {
        m_pane->toggleShowAll(id); // lists the rows again
        // Row and part are read again after the toggle, since unfolding moves the button: with no
        // chip, previews or deleted resources, 8 shown resources put it at part 11 and 9 at part
        // 12.
        if (m_open >= 0)
            setCurrent(m_open, showAllPart()); // the keyboard stays on the fold button
    }
}

// Paints the project line and, for the open row, the panel beneath it. Cells are centred by
// lineHeight() and not by rect.height(), which includes the panel when the row is open.
void MonitoringTable::paintRow(QPainter& p, int row, const QRect& rect)
{
    const PGMonitor::Project& project = m_projects.at(row);
    const bool open = row == m_open;
    const int lineH = lineHeight(project);
    const int top = rect.top();
    const Columns c(rect.width());
    const qreal dpr = devicePixelRatioF();
    if (open)
        p.fillRect(rect.adjusted(0, 0, 0, -1), Theme::alpha(Theme::white(), 0.012));

    // The initial.
    const QRect avatar(c.avatar, top + (lineH - Avatar) / 2, Avatar, Avatar);
    Theme::drawRounded(p, QRectF(avatar), 7, Theme::alpha(Theme::white(), 0.04), QColor());
    p.setFont(PGFont::system(12, QFont::DemiBold));
    p.setPen(Theme::alpha(Theme::text(), 0.8));
    p.drawText(avatar, Qt::AlignCenter, MonitoringMath::initial(project.projectName));

    // The name (and the chip after it) over the resource counts.
    const std::optional<MonitoringMath::Transfer> transfer = MonitoringMath::transfer(project);
    const int nameLine = transfer ? std::max(m_nameLine, m_chipHeight) : m_nameLine;
    const int textsH = nameLine + 1 + m_countLine;
    // Name and counts are centred as one block against the avatar: a block of 25 in the avatar's
    // 30 starts 2 below the padding.
    const int textsTop = top + LinePad + (std::max(Avatar, textsH) - textsH) / 2;
    const QFontMetrics fm(nameFont());
    const int room = c.textsRight - c.texts;
    const QSize chip = transfer ? PGChip::chipSize(transfer->text, false) : QSize();
    // The chip's width and a gap of 6 are set aside before the name gets its share, so a long name
    // is elided and the chip still ends within the texts' column.
    const int nameW = std::min(ShownText::advance(fm, project.projectName), std::max(0, transfer ? room - chip.width() - 6 : room));
    text(p, QRect(c.texts, textsTop, nameW, nameLine), Qt::AlignLeft | Qt::AlignVCenter, nameFont(), Theme::text(),
         project.projectName);
    if (transfer)
        PGChip::paintChip(p, QRect(QPoint(c.texts + nameW + 6, textsTop + (nameLine - chip.height()) / 2), chip),
                          transfer->text, Theme::warn(), false);
    text(p, QRect(c.texts, textsTop + nameLine + 1, room, m_countLine), Qt::AlignLeft | Qt::AlignVCenter,
         PGFont::system(11), Theme::muted(), MonitoringMath::resourceCounts(project));

    // Usage, cost and share.
    const QFont mono = PGFont::mono(11.5);
    const QColor figure = Theme::alpha(Theme::text(), 0.85);
    text(p, QRect(c.cpu, top, UsageWidth, lineH), Qt::AlignRight | Qt::AlignVCenter, mono, figure,
         PGMon::fmt(project.vcpuMinutes.value_or(0), 2));
    text(p, QRect(c.gb, top, UsageWidth, lineH), Qt::AlignRight | Qt::AlignVCenter, mono, figure,
         PGMon::fmt(project.memoryGBMinutes.value_or(0), 2));
    text(p, QRect(c.cost, top, AmountWidth, lineH), Qt::AlignLeft | Qt::AlignVCenter, PGFont::mono(11.5, QFont::DemiBold),
         Theme::text(), PGMon::usdFine(project.totalCost));
    const QRect bar = c.bar(top, lineH);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::alpha(Theme::white(), 0.05));
    p.drawRoundedRect(QRectF(bar), 2, 2);
    p.setBrush(Theme::brand());
    // Capped at the bar's own width, so a share above the whole can't paint past its end.
    const qreal filled = std::min<qreal>(MonitoringMath::shareBarWidth(MonitoringMath::share(project, m_total), bar.width()),
                                         bar.width());
    p.drawRoundedRect(QRectF(bar.left(), bar.top(), filled, bar.height()), 2, 2);
    p.setBrush(Qt::NoBrush);
    const QPixmap chevron = Icons::pixmap(open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                          Theme::muted(), 11, dpr);
    // The pixmap can hold more pixels than it covers on a high-density screen; centring by its raw
    // size would place the chevron too high.
    const QSize chevronSize = chevron.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint(c.chevron, top + (lineH - chevronSize.height()) / 2), chevron);

    if (open)
        paintPanel(p, QRect(rect.left(), top + lineH, rect.width(), panelHeight()));
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), rule());
}

// Walks down the panel with y, in the steps that panelHeight() adds up and partsOf() repeats. A
// row added or resized here needs the same change in both, or the parts no longer lie over what is
// painted.
void MonitoringTable::paintPanel(QPainter& p, const QRect& rect)
{
    const qreal dpr = devicePixelRatioF();
    const int width = rect.width();
    const PanelColumns c(width);
    const QRect inner(rect.left() + PanelSide, 0, width - 2 * PanelSide, 0);
    Theme::drawRounded(p, QRectF(rect).adjusted(14, 0, -14, -12), 8, Theme::surface(), Theme::border());

    // The column heads.
    int y = rect.top() + 1;
    const QFont head = headFont();
    const auto th = [&](int x, int w, bool trailing, const QString& s) {
        text(p, QRect(x, y, w, m_headRow), (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, head,
             Theme::faint(), s.toUpper());
    };
    th(c.name, c.nameRight - c.name, false, QStringLiteral("Resource"));
    th(c.type, TypeWidth, false, QStringLiteral("Type"));
    th(c.cpu, Figure, true, QStringLiteral("vCPU-min"));
    th(c.gb, Figure, true, QStringLiteral("GB-min"));
    th(c.disk, Figure, true, QStringLiteral("Disk GB-min"));
    th(c.cost, Figure, true, QStringLiteral("Cost"));
    th(c.status, StatusWidth, true, QStringLiteral("Status"));
    y += m_headRow;
    p.fillRect(QRect(inner.left(), y, inner.width(), 1), rule());
    y += 1;

    if (m_shown.isEmpty()) {
        text(p, QRect(c.name, y + 12, width - 2 * (PanelSide + CellPad), m_emptyRow - 24), Qt::AlignLeft | Qt::AlignVCenter,
             PGFont::system(12), Theme::faint(), m_emptyText);
        y += m_emptyRow;
    }
    // Resource and preview rows share this, so their four figures fall in the same columns; only
    // the cost has a colour of its own.
    const auto figures = [&](int rowTop, int h, const QFont& f, const QColor& usageColor, const QColor& costColor,
                             const auto& cpu, const auto& mem, const auto& disk, const auto& cost) {
        text(p, QRect(c.cpu, rowTop, Figure, h), Qt::AlignRight | Qt::AlignVCenter, f, usageColor, usage(cpu));
        text(p, QRect(c.gb, rowTop, Figure, h), Qt::AlignRight | Qt::AlignVCenter, f, usageColor, usage(mem));
        text(p, QRect(c.disk, rowTop, Figure, h), Qt::AlignRight | Qt::AlignVCenter, f, usageColor, usage(disk));
        text(p, QRect(c.cost, rowTop, Figure, h), Qt::AlignRight | Qt::AlignVCenter, f, costColor, PGMon::usdFine(cost));
    };
    for (const PGMonitor::Resource& r : std::as_const(m_shown)) {
        const bool deleted = r.isDeleted();
        const int mid = y + m_resourceRow / 2;
        dot(p, c.name, mid, 6, deleted ? Theme::bad() : r.type == QLatin1String("DB") ? PGMon::blue() : Theme::brand());
        QFont name = PGFont::system(12);
        name.setStrikeOut(deleted);
        text(p, QRect(c.name + 13, y, c.nameRight - c.name - 13, m_resourceRow), Qt::AlignLeft | Qt::AlignVCenter, name,
             deleted ? Theme::muted() : Theme::text(), r.name.value_or(QString()));
        tag(p, c.type, mid, r.type.value_or(QString()), Theme::muted(), QColor(), Theme::border());
        figures(y, m_resourceRow, PGFont::mono(11), deleted ? Theme::muted() : Theme::alpha(Theme::text(), 0.85),
                deleted ? Theme::muted() : Theme::text(), r.cpuMin, r.memGBMin, r.diskGBMin, r.cost);
        const QRect status(c.status, y, StatusWidth, m_resourceRow);
        if (deleted) {
            text(p, status, Qt::AlignRight | Qt::AlignVCenter, PGFont::system(11), Theme::bad(), QStringLiteral("Deleted"));
        } else {
            const QString active = QStringLiteral("Active");
            const int w = QFontMetrics(PGFont::system(11)).horizontalAdvance(active);
            text(p, status, Qt::AlignRight | Qt::AlignVCenter, PGFont::system(11), Theme::muted(), active);
            // The dot goes before the right-aligned word. QRect::right() is one less than the true
            // edge, hence the + 1: with the edge at 773 and a word 34 wide, the dot runs from 730
            // to 735 and the word starts 4 pixels later, at 739.
            dot(p, status.right() + 1 - w - 4 - 5, mid, 5, Theme::brand());
        }
        y += m_resourceRow;
        for (const PGMonitor::Preview& pv : r.previews.value_or(QList<PGMonitor::Preview>())) {
            const int pmid = y + m_previewRow / 2;
            p.fillRect(QRect(inner.left(), y, inner.width(), m_previewRow), Theme::alpha(Theme::brand(), 0.03));
            const QPixmap icon = Icons::pixmap(QStringLiteral("arrow.triangle.pull"), Theme::brand(), 10, dpr);
            const QSize iconSize = icon.deviceIndependentSize().toSize();
            p.drawPixmap(QPoint(c.name + 14, pmid - iconSize.height() / 2), icon);
            const int labelX = c.name + 14 + iconSize.width() + 6;
            text(p, QRect(labelX, y, c.nameRight - labelX, m_previewRow), Qt::AlignLeft | Qt::AlignVCenter,
                 PGFont::system(11), Theme::alpha(Theme::text(), 0.8), pv.label.value_or(QString()));
            tag(p, c.type, pmid, QStringLiteral("PR"), Theme::brand(), Theme::alpha(Theme::brand(), 0.1), QColor());
            figures(y, m_previewRow, PGFont::mono(10.5), Theme::muted(), Theme::alpha(Theme::text(), 0.85), pv.cpuMin,
                    pv.memGBMin, pv.diskGBMin, pv.cost);
            text(p, QRect(c.status, y, StatusWidth, m_previewRow), Qt::AlignRight | Qt::AlignVCenter, PGFont::system(11),
                 Theme::brand(), QStringLiteral("Preview"));
            y += m_previewRow;
        }
        p.fillRect(QRect(inner.left(), y, inner.width(), 1), rule());
        y += 1;
    }
    // Painted as plain text without a button's look; presses come through the last part of
    // partsOf(), which spans the panel's inner width and not just this text.
    if (m_showAll)
        text(p, QRect(c.name, y, c.nameRight - c.name, m_showAllRow), Qt::AlignLeft | Qt::AlignVCenter, PGFont::system(11),
             Theme::muted(), *m_showAll);
}
