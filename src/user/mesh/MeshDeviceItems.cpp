/*
 * Feeds two item models from lists of mesh devices: a table of seven columns and a one-column list
 * of waiting devices. In both, setRows() matches the new devices to the shown ones by id, adds and
 * removes rows in place where some are kept, then signals the rows whose content differs. The view
 * reads back through data(), which answers a role from the stored device: plain text, coloured
 * pieces, the value to copy. Text and pieces are built separately from the same fields, so a
 * change to what a cell says belongs in both. The copied mark is kept apart from setRows() and
 * outlasts a new list.
 */
#include "user/mesh/MeshDeviceItems.h"

#include "core/KeptRows.h"
#include "core/PG.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/mesh/MeshDevices.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/PGChip.h"
#include "kit/feedback/PlainTip.h"

#include <optional>
#include <utility>

namespace {
const QString Dot = QStringLiteral(" · ");
QColor grey() { return Theme::grey(Theme::Grey::zinc600); }

using Piece = MeshRowsModel::Piece;

// Wraps one text in a cell of a single line. With the defaults it follows the piece before it
// without a gap; `newLine` moves it to the next line of the cell.
Piece piece(const QString& text, const QFont& font, const QColor& color, int gap = 0, bool newLine = false)
{
    TableCells::Cell c;
    c.lines = {TableCells::Line{text, font, color}};
    return {c, gap, newLine};
}

// A chip: the kit's tag in its tone.
Piece chip(const QString& text, const QColor& tone, bool mono, int gap)
{
    Piece p = piece(text, PGChip::chipFont(mono), tone, gap);
    p.cell.kind = TableCells::Cell::Kind::Tag;
    return p;
}

// The status dot: lit when online, grey otherwise.
Piece dot(bool online, int gap)
{
    // The piece has an empty text: its line is there to carry the colour the dot is lit with.
    Piece p = piece(QString(), PGFont::system(11), online ? Theme::ok() : grey(), gap);
    p.dot = true;
    return p;
}

} // namespace

MeshDeviceItems::MeshDeviceItems(QObject* parent) : KeptRowsModel(parent) {}

// `rows` must hold valid positions in `nodes`, since they are used without a check. With devices
// A, B, C shown and A, C, D coming, `from` is {0, 2, -1}: the old row of each new one, and -1 for
// a row that was not there.
void MeshDeviceItems::setRows(const QList<PGMeshNode>& nodes, const QList<int>& rows,
                              const QList<PGMeshMember>& members, const QString& pendingTag,
                              const QString& dnsSuffix, bool canAct)
{
    // Where the devices shown now stand among those `rows` shows: the gone
    // rows leave and the new ones come at their places (so the view keeps
    // its selection, scroll position and current row), then each run of
    // rows that changed is one change.
    const QList<int> from = KeptRows::match(
        int(m_rows.size()), int(rows.size()), [this](int i) -> const QString& { return node(i).id; },
        [&](int i) -> const QString& { return nodes.at(rows.at(i)).id; });
    // With no shown device kept there is nothing for the view to hold on to, so the list is
    // replaced by a reset. The fields change between begin and end, so that the view finds a
    // complete new state once the reset is over.
    if (KeptRows::keepsNone(from)) {
        beginResetModel();
        m_nodes = nodes;
        m_rows = rows;
        m_members = members;
        m_pendingTag = pendingTag;
        m_suffix = dnsSuffix;
        m_canAct = canAct;
        endResetModel();
        return;
    }
    // A new row reads its device from the devices shown so far.
    reshapeRows(m_rows, from, [&](int i) {
        // The view may ask for the new row as soon as it is inserted, while m_rows still points
        // into the old list. So the device is appended to that list: after three old devices it
        // gets position 3. The exchange below then drops the mixed list.
        m_nodes << nodes.at(rows.at(i));
        return int(m_nodes.size()) - 1;
    });
    // Compared before the fields are overwritten. Each of these four can alter a row whose device
    // stayed the same, so a difference in one of them refreshes the whole table.
    const bool sameLook = members == m_members && pendingTag == m_pendingTag && dnsSuffix == m_suffix && canAct == m_canAct;
    // beforeRows already has the new row order but still points into the old list, so
    // before.at(beforeRows.at(r)) is the device as row r showed it until now.
    const QList<PGMeshNode> before = std::exchange(m_nodes, nodes);
    const QList<int> beforeRows = std::exchange(m_rows, rows);
    m_members = members;
    m_pendingTag = pendingTag;
    m_suffix = dnsSuffix;
    m_canAct = canAct;
    // Without rows the last index below would be row -1.
    if (m_rows.isEmpty())
        return;
    if (!sameLook) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
        return;
    }
    // A list that still shares its data with the old one holds the same devices, so nothing needs
    // comparing. Narrowing a search from rows {0, 1, 2} to {0, 2} ends here, because the reshape
    // has already left {0, 2}. Appending a device above gives m_nodes data of its own, and then
    // the rows are compared one by one.
    if (before.constData() == m_nodes.constData() && beforeRows == m_rows)
        return;
    // Rows that are new in this call are left out: their insertion has already told the view to
    // read them.
    KeptRows::changedRuns(
        int(m_rows.size()), [&](int r) { return from.at(r) >= 0 && !(node(r) == before.at(beforeRows.at(r))); },
        [this](int first, int last) { emit dataChanged(index(first, 0), index(last, ColumnCount - 1)); });
}

void MeshDeviceItems::setCopied(const QString& nodeId)
{
    if (nodeId == m_copied)
        return;
    // Two devices can change their look: the one that loses the mark and the one that gains it. An
    // id that is not among the rows signals nothing for itself, but it is kept and marks its
    // device once that is shown.
    const QString before = m_copied;
    m_copied = nodeId;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QString& id = node(r).id;
        if (id == before || id == nodeId)
            emit dataChanged(index(r, Copy), index(r, Copy));
    }
}

// The table is flat, so a valid parent has no rows under it.
int MeshDeviceItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int MeshDeviceItems::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// The device's name as a cell shows it, within a longer text: its first and
// last characters when it is long (every paint asks for the cells' texts,
// and a name can run to megabytes).
QString MeshDeviceItems::shownName(const PGMeshNode& n) { return Text::shownSlice(n.name, Qt::ElideMiddle); }

// The cell as plain text, with its lines parted by line feeds. A waiting device named nas has "nas
// · Waiting" as its first line.
QString MeshDeviceItems::cellText(int row, int column) const
{
    const PGMeshNode& n = node(row);
    switch (column) {
    case Name: {
        QString top = shownName(n);
        if (const auto chip = chipText(n))
            top += Dot + *chip;
        if (const auto calls = MeshDeviceText::callsItself(n))
            return top + QLatin1Char('\n') + *calls;
        return top;
    }
    case Owner: {
        QStringList parts;
        // The owner comes first, then the tags, two spaces apart; a device with neither shows a
        // dash. A missing tag list counts as an empty one.
        if (const auto owner = MeshDeviceText::memberName(m_members, n.user))
            parts << *owner;
        for (const QString& t : n.tags.value_or(QList<QString>{}))
            parts << t;
        return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral("  "));
    }
    case Address:
        return n.ipv4.value_or(QStringLiteral("—")) + QLatin1Char('\n') + shownName(n) + QLatin1Char('.') + m_suffix;
    case SignIn: {
        // The expiry is worded against the clock of Timers::current(), so the same device can read
        // differently when asked again later.
        QString s = MeshDeviceText::methodLabel(n.registerMethod) + QLatin1Char('\n')
                    + MeshDeviceText::expiryText(n, Timers::current()->now());
        const qsizetype routes = n.availableRoutes.value_or(QList<QString>{}).size();
        // One route gives "Shares 1 route", two give "Shares 2 routes"; with none the line is left
        // out.
        if (routes > 0)
            s += QLatin1Char('\n') + QStringLiteral("Shares %1 route%2").arg(routes).arg(routes == 1 ? "" : "s");
        return s;
    }
    case LastSeen:
        // `online` may be unset, and the comparison with true counts that as not online.
        return QStringLiteral("● ") + (n.online == true ? QStringLiteral("Online") : PG::rel(n.lastSeen));
    case Copy:
        // The copy cell has a symbol instead of a text; data() hands it out under DecorationRole.
        return QString();
    case Actions:
        return m_canAct ? QStringLiteral("…") : QString();
    }
    return QString();
}

QVariant MeshDeviceItems::data(const QModelIndex& index, int role) const
{
    // Rows past the end are turned away here because node() reads its lists without a check.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PGMeshNode& n = node(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), c);
    case ActionTable::CopyRole:
        return copyValue(n, c);
    case MeshRowsModel::PiecesRole: {
        const QList<Piece> p = pieces(n, c);
        // The copy and action columns have no pieces. They get an invalid value, which tells them
        // apart from a cell that has pieces to draw.
        return p.isEmpty() ? QVariant() : QVariant::fromValue(p);
    }
    case Qt::DecorationRole:
        // The symbol depends on the IPv4 address, the value this cell copies. Without one the cell
        // stays blank.
        if (c == Copy && n.ipv4)
            return Icons::get(n.id == m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                              n.id == m_copied ? Theme::ok() : Theme::muted());
        return {};
    case Qt::ForegroundRole:
        if (c == Name)
            return Theme::text();
        if (c == SignIn || c == Actions)
            return Theme::muted();
        return Theme::alpha(Theme::text(), 0.85);
    case Qt::FontRole:
        if (c == Address || c == Owner)
            return PGFont::mono(11);
        if (c == Actions)
            return PGFont::system(14, QFont::Bold);
        return PGFont::system(c == Name ? 12.5 : 11.5);
    case Qt::TextAlignmentRole:
        return c == Actions ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    // The hover text gives what the cell leaves out: the IPv6 address, the full date, or the
    // routes that the sign-in cell merely counts.
    case Qt::ToolTipRole:
        if (c == Address)
            return plainTip(n.ipv6.value_or(QString()));
        if (c == LastSeen)
            return plainTip(PG::full(n.lastSeen));
        if (c == Name && n.quarantinedAt)
            return plainTip(QStringLiteral("Cut off ") + PG::full(n.quarantinedAt));
        if (c == SignIn && n.availableRoutes && !n.availableRoutes->isEmpty())
            return plainTip(n.availableRoutes->join(QStringLiteral(", ")));
        if (c == Actions && m_canAct)
            return plainTip(QStringLiteral("Actions for ") + n.name);
        if (c == Copy && n.ipv4)
            return plainTip(QStringLiteral("Copy address"));
        return {};
    // The copy and action cells are named by what they do, since their own text is empty or an
    // ellipsis. Where there is nothing to press, the name is empty too.
    case Qt::AccessibleTextRole:
        if (c == Copy)
            return !n.ipv4 ? QString() : n.id == m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy address");
        if (c == Actions)
            return m_canAct ? QStringLiteral("Actions for ") + n.name : QString();
        // The dot's colour tells online from offline: the words say it.
        if (c == LastSeen)
            return n.online == true ? QStringLiteral("Online")
                   : n.lastSeen     ? QStringLiteral("Offline, last seen ") + PG::rel(n.lastSeen)
                                    : QStringLiteral("Offline");
        // Two lines "a" and "b" are read as "a · b".
        return cellText(index.row(), c).replace(QLatin1Char('\n'), Dot);
    case Qt::AccessibleDescriptionRole:
        if (c == Address && n.ipv6)
            return QStringLiteral("IPv6 ") + *n.ipv6;
        return {};
    }
    return {};
}

// The value a cell stands for, without what its text joins to it (the
// chip, what the device calls itself, the DNS name under the address, the
// dot) and with the name whole where the text holds only its ends.
QVariant MeshDeviceItems::copyValue(const PGMeshNode& n, int column) const
{
    // Owner, sign-in and action cells fall through to the invalid value at the end, which stands
    // for "copy the shown text".
    switch (column) {
    case Name:
        return n.name;
    case Address:
        // The address the copy button copies; a device without one has its
        // DNS name.
        return n.ipv4 ? *n.ipv4 : n.name + QLatin1Char('.') + m_suffix;
    case Copy:
        return n.ipv4 ? QVariant(*n.ipv4) : QVariant();
    case LastSeen:
        return n.online == true ? QStringLiteral("Online") : PG::rel(n.lastSeen);
    }
    return {};
}

std::optional<QString> MeshDeviceItems::chipText(const PGMeshNode& n)
{
    // Cut off is tested first, so a device that is both cut off and waiting gets the one chip "Cut
    // off". pieces() picks the chip's colour by the same test; if the two differed, the word would
    // appear in the wrong tone.
    if (n.quarantinedAt)
        return QStringLiteral("Cut off");
    if (n.pending == true)
        return QStringLiteral("Waiting");
    return std::nullopt;
}

// Builds what cellText() says, but with a font, colour and gap for each part. Columns without a
// case return an empty list.
QList<MeshRowsModel::Piece> MeshDeviceItems::pieces(const PGMeshNode& n, int column) const
{
    QList<Piece> out;
    switch (column) {
    case Name:
        // The name, its chip beside it; then what the device calls itself.
        out << piece(n.name, PGFont::system(12.5), Theme::text());
        if (const auto c = chipText(n))
            out << chip(*c, n.quarantinedAt ? Theme::bad() : Theme::warn(), false, 6);
        if (const auto calls = MeshDeviceText::callsItself(n))
            out << piece(*calls, PGFont::system(11), Theme::faint(), 2, true);
        break;
    case Owner: {
        // The owner, then a chip per tag (the waiting tag in warn).
        const auto owner = MeshDeviceText::memberName(m_members, n.user);
        if (owner)
            out << piece(*owner, PGFont::system(12), Theme::alpha(Theme::text(), 0.85));
        // The first tag starts at the cell's edge when there is no owner: two tags then get the
        // gaps 0 and 4, while after an owner both get 4.
        for (const QString& t : n.tags.value_or(QList<QString>{}))
            out << chip(t, t == m_pendingTag ? Theme::warn() : Theme::muted(), true, out.isEmpty() ? 0 : 4);
        if (out.isEmpty())
            out << piece(QStringLiteral("—"), PGFont::system(12), Theme::faint());
        break;
    }
    case Address: {
        out << (n.ipv4 ? piece(*n.ipv4, PGFont::mono(11), Theme::alpha(Theme::text(), 0.85))
                       : piece(QStringLiteral("—"), PGFont::system(11), Theme::faint()));
        // The DNS name keeps both ends when it is cut.
        Piece dns = piece(shownName(n) + QLatin1Char('.') + m_suffix, PGFont::mono(10), Theme::faint(), 2, true);
        dns.cell.elideMiddle = true;
        out << dns;
        break;
    }
    case SignIn: {
        // The same two or three lines as in cellText(), as pieces that can differ in colour.
        out << piece(MeshDeviceText::methodLabel(n.registerMethod), PGFont::system(11), Theme::muted());
        out << piece(MeshDeviceText::expiryText(n, Timers::current()->now()), PGFont::system(11), Theme::faint(), 1, true);
        const qsizetype routes = n.availableRoutes.value_or(QList<QString>{}).size();
        if (routes > 0)
            out << piece(QStringLiteral("Shares %1 route%2").arg(routes).arg(routes == 1 ? "" : "s"), PGFont::system(11),
                        Theme::faint(), 1, true);
        break;
    }
    case LastSeen:
        // The dot piece takes the place of the "● " in the plain text.
        out << dot(n.online == true, 0)
            << piece(n.online == true ? QStringLiteral("Online") : PG::rel(n.lastSeen), PGFont::system(12),
                    Theme::alpha(Theme::text(), 0.85), 5);
        break;
    default:
        break;
    }
    return out;
}

QVariant MeshDeviceItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles stand in the order of Column, one for each of its seven values, and are empty for
    // the copy and action columns. A new column needs a title here too, or the lookup below would
    // read past the array.
    static const char* titles[] = {"NAME", "OWNER / TAGS", "ADDRESS", "", "SIGN-IN", "LAST SEEN", ""};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}

MeshWaitingItems::MeshWaitingItems(QObject* parent) : KeptRowsModel(parent) {}

// This model stores the devices themselves, without a list of positions, so a new row simply takes
// its device from `nodes`. After the reshape, row r of the old list and row r of the new one are
// the same device, and the comparison at the end can go row by row.
void MeshWaitingItems::setRows(const QList<PGMeshNode>& nodes, const QList<PGMeshMember>& members)
{
    // As the device table: the rows change in place, the view keeps its
    // current row.
    const QList<int> from = KeptRows::match(
        int(m_nodes.size()), int(nodes.size()), [this](int i) -> const QString& { return m_nodes.at(i).id; },
        [&](int i) -> const QString& { return nodes.at(i).id; });
    if (KeptRows::keepsNone(from)) {
        beginResetModel();
        m_nodes = nodes;
        m_members = members;
        endResetModel();
        return;
    }
    reshapeRows(m_nodes, from, [&nodes](int i) { return nodes.at(i); });
    const bool sameMembers = members == m_members;
    const QList<PGMeshNode> before = std::exchange(m_nodes, nodes);
    m_members = members;
    if (m_nodes.isEmpty())
        return;
    if (!sameMembers) { // an owner's name may read differently on any row
        emit dataChanged(index(0), index(int(m_nodes.size()) - 1));
        return;
    }
    // Shared data means the same list came again, so its rows need no comparison.
    if (before.constData() == m_nodes.constData())
        return;
    KeptRows::changedRuns(
        int(m_nodes.size()), [&](int r) { return from.at(r) >= 0 && !(m_nodes.at(r) == before.at(r)); },
        [this](int first, int last) { emit dataChanged(index(first), index(last)); });
}

int MeshWaitingItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_nodes.size()); }

// The name is always first and the address line always last; what the device calls itself, the
// owner and the cut-off note stand between them when they apply. pieces() picks the lines out by
// position, so their order and conditions must match there.
QStringList MeshWaitingItems::lines(const PGMeshNode& n, const std::optional<QString>& owner)
{
    QStringList out{n.name};
    if (const auto calls = MeshDeviceText::callsItself(n))
        out << *calls;
    if (owner)
        out << QStringLiteral("Signed in for ") + *owner;
    if (n.quarantinedAt)
        out << QStringLiteral("Cut off ") + PG::rel(n.quarantinedAt)
                   + QStringLiteral(". Approving lets it back; it signs in again to reconnect.");
    QString address = n.ipv4.value_or(QStringLiteral("No address yet")) + QStringLiteral(" · joined ") + PG::rel(n.createdAt);
    // Told for a device that is not online and has such a time, as in "No address yet · joined 3d
    // ago · last seen 2h ago".
    if (n.online != true && n.lastSeen)
        address += QStringLiteral(" · last seen ") + PG::rel(n.lastSeen);
    out << address;
    return out;
}

QList<MeshRowsModel::Piece> MeshWaitingItems::pieces(const PGMeshNode& n, const std::optional<QString>& owner)
{
    // The clock, the name and the status dot; under the name, the lines
    // that tell who and what the device is (the cut-off line in bad).
    TableCells::Cell clock;
    clock.kind = TableCells::Cell::Kind::Symbol;
    clock.icon = QStringLiteral("clock");
    clock.lines = {TableCells::Line{QString(), PGFont::system(11), Theme::warn()}};
    QList<Piece> out{Piece{clock, 0}, piece(n.name, PGFont::system(13, QFont::Medium), Theme::text(), 6),
                     dot(n.online == true, 6)};
    // Places the detail lines under the name: the clock's width without its padding on both sides,
    // plus the gap of 6 before the name. A clock 12 wide gives an indent of 18.
    const int indent = TableCells::naturalWidth(clock) - TableCells::PadX * 2 + 6;
    // Adds one line under the name. The cut-off note is allowed three lines, the others one.
    auto detail = [&](const QString& text, const QColor& color, int maxLines = 1) {
        Piece p = piece(text, PGFont::system(11), color, 3, true);
        p.cell.lines.first().maxLines = maxLines;
        p.indent = indent;
        out << p;
    };
    const QStringList l = lines(n, owner);
    // Position 0 is the name, already placed above. The tests repeat those in lines(): with an
    // owner and nothing else, 1 is the owner and 2 the address. If one were missing here, the
    // lines after it would take the wrong colour and the address would be dropped.
    int at = 1;
    if (MeshDeviceText::callsItself(n))
        detail(l.at(at++), Theme::muted());
    if (owner)
        detail(l.at(at++), Theme::muted());
    if (n.quarantinedAt)
        detail(l.at(at++), Theme::bad(), 3);
    detail(l.at(at), Theme::muted());
    return out;
}

QVariant MeshWaitingItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nodes.size())
        return {};
    const PGMeshNode& n = m_nodes.at(index.row());
    // Looked up on each call, so the owner's name comes from the members set last.
    const std::optional<QString> owner = MeshDeviceText::memberName(m_members, n.user);
    switch (role) {
    case Qt::DisplayRole:
        // The clock sign stands in for the drawn clock; the accessible text below leaves it out.
        return QStringLiteral("◷ ") + lines(n, owner).join(QLatin1Char('\n'));
    case Qt::AccessibleTextRole:
        return lines(n, owner).join(Dot);
    case Qt::AccessibleDescriptionRole: // the dot's colour, in words
        return n.online == true ? QStringLiteral("Online") : QStringLiteral("Offline");
    case MeshRowsModel::PiecesRole:
        return QVariant::fromValue(pieces(n, owner));
    case ActionTable::WrapRole: // the row grows to its lines
        return true;
    case ActionTable::CopyRole: // the device, without the clock and the lines under its name
        return n.name;
    case Qt::ForegroundRole:
        return Theme::text();
    case Qt::FontRole:
        return PGFont::system(11.5);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant MeshWaitingItems::headerData(int, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("DEVICE");
    return {};
}
