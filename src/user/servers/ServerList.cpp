/*
 * Paints the SSH servers as rows and lays one real widget, the task block, over the space kept for
 * it in the expanded row. Clicks go to the model, and refresh() then brings the rows and the block
 * in line with the model's state. A row is a header line, an optional test banner, the block if
 * open, and a rule. Layout, hit areas, painting and the block's position all take their measures
 * from header(), bannerHeight() and blockHeight(), so a change of size belongs in those functions.
 */
#include "user/servers/ServerList.h"

#include "core/Session.h"
#include "core/servers/ServersModel.h"
#include "core/servers/ServersRules.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "user/servers/TaskBlock.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPad = 14;
// Short names share this toggle width, so their endpoints start at the same x and line up as a
// column.
constexpr int kToggleMin = 200;

QFont nameFont() { return PGFont::system(13, QFont::Medium); }
QFont idFont() { return PGFont::mono(10); }
QFont endpointFont() { return PGFont::mono(11); }
QFont smallFont() { return PGFont::system(10); }
QFont bannerTitleFont() { return PGFont::system(12, QFont::DemiBold); }
QFont bannerFont() { return PGFont::system(12); }

// Measured once: every row asks for them.
const QFontMetrics& nameMetrics()
{
    static const QFontMetrics fm(nameFont());
    return fm;
}
QSize testSize()
{
    // Kept after the first call, since each header that is laid out or painted needs it.
    static const QSize s = PaintedRows::buttonSize(PGButton::Kind::Ghost, QStringLiteral("powerplug"), QStringLiteral("Test"));
    return s;
}

// The 38 is the symbol square of 28 and a gap of 10 before the name. A name 100 px wide needs 138
// and gets the minimum of 200; one of 300 gets 338.
int toggleWidth(const QString& name) { return std::max(kToggleMin, ShownText::advance(nameMetrics(), name) + 38); }

// The parts of a header line `width` wide, in the row's coordinates.
struct Header {
    QRect toggle, endpoint, test, trash, chevron;
};

// Placed from the right edge inwards, and the name and endpoint share what is left. With a width
// of 600, a Test button 70 wide and a short name, the chevron starts at 560, the trash at 524 and
// Test at 444; the toggle covers 14 to 214 and the endpoint gets 210 from 224 on.
Header header(const QString& name, int width)
{
    Header h;
    h.chevron = QRect(width - kPad - 26, (ServerList::HeaderHeight - 26) / 2, 26, 26);
    h.trash = QRect(h.chevron.left() - 10 - 26, h.chevron.top(), 26, 26);
    const QSize t = testSize();
    h.test = QRect(h.trash.left() - 10 - t.width(), (ServerList::HeaderHeight - t.height()) / 2, t.width(), t.height());
    const int toggleW = toggleWidth(name);
    h.toggle = QRect(kPad, 9, std::min(toggleW, std::max(0, h.test.left() - kPad - 10)), ServerList::HeaderHeight - 18);
    // Counted from the toggle's full width, so a name that needs the whole line leaves the
    // endpoint a width of zero, never a negative one.
    const int endX = kPad + toggleW + 10;
    h.endpoint = QRect(endX, 9, std::max(0, h.test.left() - 10 - endX), ServerList::HeaderHeight - 18);
    return h;
}

} // namespace

ServerList::ServerList(Session* session, ServersModel* model, QWidget* parent)
    : PaintedRows(parent), m_session(session), m_model(model)
{
    setObjectName(QStringLiteral("serverList"));
    ShownText::setAccessibleName(this, QStringLiteral("SSH runners"));
    refresh();
}

void ServerList::refresh()
{
    // An expanded id that is not among the servers counts as nothing open, so a removed server
    // takes its block with it.
    const QString want = m_model->expanded().value_or(QString());
    const QString target = rowOf(want) >= 0 ? want : QString();
    // The block is replaced only when another server is opened or the open one closes. Otherwise
    // the same widget is refreshed, so the state it holds outlives changes elsewhere in the list.
    if (target != m_blockFor) {
        // deleteLater() keeps the old block alive until control is back in the event loop, in case
        // a call from within the block led here.
        if (m_block)
            m_block->deleteLater();
        m_block = nullptr;
        m_blockFor = target;
        if (!target.isEmpty()) {
            m_block = new TaskBlock(m_session, m_model, target, this);
            // The block's height is part of its row, so eventFilter() has to learn when its layout
            // changes.
            m_block->installEventFilter(this);
            m_block->show();
        }
    } else if (m_block) {
        m_block->refresh();
    }
    relayout();
}

void ServerList::refreshRow(const QString& serverId)
{
    const int row = rowOf(serverId);
    if (row < 0)
        return;
    // A row whose height changed (a test banner came or went) moves the rows
    // under it: lay them out again; else repaint that row only.
    if (rowRect(row).height() != rowHeight(row))
        return relayout();
    updateRow(row);
    PaintedItems::itemsChanged(this);
    // From here the animation can start or go on, but not stop, because another row may still be
    // testing. relayout() looks at the rows together and can end it.
    setSpinning(isSpinning() || m_model->row(serverId).testing);
}

void ServerList::relayout()
{
    // The laid-out banners of targets whose test result is gone go with it.
    for (auto it = m_bannerTexts.begin(); it != m_bannerTexts.end();)
        it = m_model->row(it.key()).testResult ? std::next(it) : m_bannerTexts.erase(it);
    // The rows are laid out before the block is placed, since placeBlock() reads the new position
    // of its row.
    reset();
    placeBlock();
    bool testing = false;
    for (const PGRemoteServer& s : m_model->servers())
        if (m_model->row(s.id).testing) {
            testing = true;
            break;
        }
    setSpinning(testing);
}

// An empty or unknown id gives -1, which callers take as no row.
int ServerList::rowOf(const QString& serverId) const
{
    if (serverId.isEmpty())
        return -1;
    const QList<PGRemoteServer>& servers = m_model->servers();
    for (int i = 0; i < servers.size(); ++i)
        if (servers.at(i).id == serverId)
            return i;
    return -1;
}

bool ServerList::eventFilter(QObject* watched, QEvent* event)
{
    // Only the current block counts; a replaced one that still waits for its deletion no longer
    // matches. The event itself is passed on in either case.
    if (watched == m_block && event->type() == QEvent::LayoutRequest)
        relayout();
    return PaintedRows::eventFilter(watched, event);
}

void ServerList::resizeEvent(QResizeEvent* event)
{
    PaintedRows::resizeEvent(event);
    relayout(); // the banners and the open block wrap to the width
}

// Zero without a result. Otherwise it adds up the top padding of 10, the title, a gap of 2, the
// wrapped message, the bottom padding of 10 and a gap of 10 below the banner; whoever needs the
// banner's own rectangle takes that last 10 off again.
int ServerList::bannerHeight(int width, const QString& serverId) const
{
    const std::optional<PGTestResult> r = m_model->row(serverId).testResult;
    if (!r)
        return 0;
    // Takes off the outer margins, the banner's padding on both sides, and the 14 px symbol with
    // its gap of 8. A width of 600 leaves 530 for the message.
    const int textW = std::max(40, width - 2 * kPad - 20 - 22);
    const int msg = bannerText(serverId).height(r->message.value_or(QString()), bannerFont(), textW);
    return 10 + QFontMetrics(bannerTitleFont()).height() + 2 + msg + 10 + 10;
}

// The first request for a server creates its entry. relayout() removes it once the test result is
// gone.
const WrappedText& ServerList::bannerText(const QString& serverId) const { return m_bannerTexts[serverId]; }

int ServerList::blockHeight(int width) const
{
    if (!m_block)
        return 0;
    // A block whose text wraps is asked for its height at this width; the size hint serves the
    // others.
    return m_block->hasHeightForWidth() ? m_block->heightForWidth(width) : m_block->sizeHint().height();
}

int ServerList::rowCount() const { return int(m_model->servers().size()); }

int ServerList::rowHeight(int row) const
{
    const PGRemoteServer& s = m_model->servers().at(row);
    // Goes by m_blockFor and not by the model's expanded id, so room is kept only for a block that
    // was really created.
    const int open = s.id == m_blockFor ? blockHeight(width()) : 0;
    return HeaderHeight + bannerHeight(width(), s.id) + open + 1; // the rule under the row
}

int ServerList::partCount(int row) const
{
    // Banner comes last among the parts, so its value is also the number of parts a row has
    // without one.
    return m_model->row(m_model->servers().at(row).id).testResult ? Banner + 1 : Banner;
}

// The order of the parts must match the names that pressed() switches on, because a click arrives
// as an index into this list.
QList<PaintedRows::Part> ServerList::partsOf(int row, int width) const
{
    const PGRemoteServer& s = m_model->servers().at(row);
    const ServersModel::Row state = m_model->row(s.id);
    const bool open = m_model->expanded() == s.id;
    const Header h = header(s.name, width);
    // Every question of assistive technology builds the row's parts again:
    // they quote the server's texts by their shown slices.
    const QString endpoint = ServersRules::shownEndpoint(s);
    QList<Part> out;
    Part toggle{h.toggle, ShownText::held(s.name),
                s.id.left(8) + QStringLiteral(" · ") + endpoint + QStringLiteral(" · ") + ServersRules::authLabel(s)
                    + QStringLiteral(" · ") + ServersRules::plural(m_model->shownTaskCount(s), QStringLiteral("task")),
                {}, QAccessible::Button, true};
    // The toggle reports the open state as its checked state, so assistive technology can tell an
    // expanded row from a closed one.
    toggle.checkable = true;
    toggle.checked = open;
    out << toggle;
    out << Part{h.endpoint, endpoint, {}, plainTip(endpoint), QAccessible::StaticText, false};
    Part test{h.test, QStringLiteral("Test"), {}, {}, QAccessible::Button, true};
    // Disabled while a test runs, with the reason given as the description.
    test.enabled = !state.testing;
    if (state.testing)
        test.description = QStringLiteral("Testing the connection");
    out << test;
    out << Part{h.trash, QStringLiteral("Delete server"), {}, QStringLiteral("Delete server"), QAccessible::Button, true};
    const QString chevron = open ? QStringLiteral("Collapse") : QStringLiteral("Open tasks");
    out << Part{h.chevron, chevron, {}, chevron, QAccessible::Button, true};
    if (state.testResult)
        out << Part{QRect(kPad, HeaderHeight, width - 2 * kPad, bannerHeight(width, s.id) - 10),
                    state.testResult->ok ? QStringLiteral("Connection verified") : QStringLiteral("Connection failed"),
                    ShownText::held(state.testResult->message.value_or(QString())), {}, QAccessible::StaticText, false};
    return out;
}

void ServerList::pressed(int row, int part)
{
    // A copy and not a reference, because the calls below may change the list it comes from.
    const PGRemoteServer s = m_model->servers().at(row);
    switch (part) {
    case Toggle:
    case Chevron:
        return m_model->toggle(s.id);
    case Test:
        return m_model->test(s.id);
    case Delete:
        return confirmDelete(s.id, s.name);
    // The endpoint and the banner are there to be read, so pressing them does nothing.
    default:
        return;
    }
}

void ServerList::placeBlock()
{
    if (!m_block)
        return;
    const int row = rowOf(m_blockFor);
    if (row < 0)
        return;
    const QRect r = rowRect(row);
    // The block starts right under the header and the banner, in the space that rowHeight() added
    // for it.
    const int y = r.top() + HeaderHeight + bannerHeight(width(), m_blockFor);
    m_block->setGeometry(0, y, width(), blockHeight(width()));
}

void ServerList::confirmDelete(const QString& id, const QString& name)
{
    // The question may be answered much later. The callback therefore holds the id and not the
    // row, which may have moved by then, and a guarded pointer that is null once the model is
    // gone.
    QPointer<ServersModel> model(m_model);
    Confirmer::confirm(this, {ServersRules::deleteServerTitle(name), QString(), QStringLiteral("Delete"), true}, m_model,
                       [model, id] {
                           if (model)
                               model->removeServer(id);
                       });
}

void ServerList::mouseMoveEvent(QMouseEvent* event)
{
    // The header line under the pointer, found by its place (no walk of the rows).
    const QPoint at = event->position().toPoint();
    int hover = rowAt(at.y());
    // Only the header line counts as hovered. Over the banner or the open block the row is treated
    // as not hovered, and its trash loses the warning colour.
    if (hover >= 0 && at.y() >= rowRect(hover).top() + HeaderHeight)
        hover = -1;
    if (hover != m_hover) {
        // Both rows need a repaint: the one the pointer left and the one it reached.
        updateRow(m_hover);
        m_hover = hover;
        updateRow(m_hover);
    }
    PaintedRows::mouseMoveEvent(event);
}

void ServerList::leaveEvent(QEvent* event)
{
    // Called while m_hover still names the row, which has to be repainted without its highlight.
    updateRow(m_hover);
    m_hover = -1;
    PaintedRows::leaveEvent(event);
}

void ServerList::paintRow(QPainter& p, int i, const QRect& rect)
{
    const PGRemoteServer& s = m_model->servers().at(i);
    const ServersModel::Row row = m_model->row(s.id);
    const bool open = m_model->expanded() == s.id;
    const QFontMetrics& fmName = nameMetrics();
    const QFontMetrics fmId(idFont());
    const QFontMetrics fmEnd(endpointFont());
    const QFontMetrics fmSmall(smallFont());
    const int y = rect.top();
    // Leaves out the last pixel, which belongs to the rule drawn at the end.
    const int total = rect.height() - 1;
    if (open)
        p.fillRect(QRect(0, y, rect.width(), total), Theme::alpha(QColor(255, 255, 255), 0.015));
    const Header h = header(s.name, rect.width());

    // The toggle: symbol square, name and short id.
    const QRect square(kPad, y + (HeaderHeight - 28) / 2, 28, 28);
    Theme::drawRounded(p, QRectF(square), 6, Theme::alpha(QColor(255, 255, 255), 0.03), QColor());
    paintSymbol(p, square, QStringLiteral("server.rack"), open ? Theme::brand() : Theme::faint(), 12);
    // right() is the last pixel inside the square, so adding 11 leaves a gap of 10: the square
    // covers 14 to 41 and the text starts at 52.
    const int textX = square.right() + 11;
    // Centres the name and the short id as one group, with 1 px between them.
    const int nameTop = y + (HeaderHeight - fmName.height() - 1 - fmId.height()) / 2;
    const int nameW = toggleWidth(s.name) - 38;
    p.setFont(nameFont());
    p.setPen(Theme::text());
    p.drawText(QRect(textX, nameTop, nameW, fmName.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(fmName, s.name, Qt::ElideRight, nameW));
    p.setFont(idFont());
    p.setPen(Theme::faint());
    p.drawText(QRect(textX, nameTop + fmName.height() + 1, nameW, fmId.height()), Qt::AlignLeft | Qt::AlignVCenter,
               s.id.left(8));

    // Endpoint, auth and task count.
    const int endX = h.endpoint.left();
    const int endW = h.endpoint.width();
    const int endTop = y + (HeaderHeight - fmEnd.height() - 3 - fmSmall.height()) / 2;
    p.setFont(endpointFont());
    p.setPen(Theme::muted());
    p.drawText(QRect(endX, endTop, endW, fmEnd.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(fmEnd, ServersRules::shownEndpoint(s), Qt::ElideMiddle, endW));
    p.setFont(smallFont());
    p.setPen(Theme::faint());
    int x = endX;
    const int lineY = endTop + fmEnd.height() + 3;
    // Each label moves x on for the next one. If there is no room for the symbol, nothing is drawn
    // and x stays, so the labels after it are left out too; a text that only partly fits is
    // clipped at the endpoint's right edge.
    const auto label = [&](const QString& symbol, const QString& text) {
        if (x + 12 > endX + endW)
            return;
        paintSymbol(p, QRect(x, lineY, 10, fmSmall.height()), symbol, Theme::faint(), 10);
        x += 13;
        const int w = std::min(ShownText::advance(fmSmall, text), std::max(0, endX + endW - x));
        p.drawText(QRect(x, lineY, w, fmSmall.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + 10;
    };
    label(s.usesKey() ? QStringLiteral("key") : QStringLiteral("lock"), ServersRules::authLabel(s));
    label(QStringLiteral("command"), ServersRules::plural(m_model->shownTaskCount(s), QStringLiteral("task")));

    // header() counts from the row's top, so its rectangles are moved down by y before painting.
    paintButton(p, h.test.translated(0, y), PGButton::Kind::Ghost, QStringLiteral("powerplug"), QStringLiteral("Test"),
                !row.testing, row.testing);
    // Turns to the warning colour as soon as the pointer is anywhere on the header line, not just
    // on the symbol.
    paintSymbol(p, h.trash.translated(0, y), QStringLiteral("trash"), m_hover == i ? Theme::bad() : Theme::faint(), 13);
    paintSymbol(p, h.chevron.translated(0, y), open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                Theme::muted(), 13);

    // The test banner.
    if (row.testResult) {
        const QColor tone = row.testResult->ok ? Theme::ok() : Theme::bad();
        // The height leaves out the gap of 10 that bannerHeight() includes, so the tint ends above
        // whatever follows.
        const QRect banner(kPad, y + HeaderHeight, rect.width() - 2 * kPad, bannerHeight(rect.width(), s.id) - 10);
        Theme::drawTinted(p, QRectF(banner), 8, tone);
        paintSymbol(p, QRect(banner.left() + 10, banner.top() + 10, 14, 14),
                    row.testResult->ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"), tone,
                    13);
        const int tx = banner.left() + 32;
        const int tw = banner.right() - 10 - tx;
        const QFontMetrics fmTitle(bannerTitleFont());
        p.setFont(bannerTitleFont());
        p.setPen(Theme::text());
        p.drawText(QRect(tx, banner.top() + 10, tw, fmTitle.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   row.testResult->ok ? QStringLiteral("Connection verified") : QStringLiteral("Connection failed"));
        p.setPen(Theme::muted());
        // Laid out at the width bannerHeight() measured it.
        bannerText(s.id).paint(p, QPoint(tx, banner.top() + 10 + fmTitle.height() + 2),
                               row.testResult->message.value_or(QString()), bannerFont(),
                               std::max(40, rect.width() - 2 * kPad - 20 - 22));
    }
    // Fills the one pixel that rowHeight() adds at the bottom, below the open block if there is
    // one.
    p.fillRect(QRect(0, y + total, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
}
