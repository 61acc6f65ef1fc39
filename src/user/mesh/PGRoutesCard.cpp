/*
 * Shows the routes model's devices and lines as a table and turns a press on a row into a
 * confirmed request. The model's changed signal leads to render(), which hides the card or hands
 * both lists to MeshRouteItems::setRows(); that matches old and new lines by key and updates them
 * in place where it can. The other way, the table's cellAction reaches press(), which asks first
 * and then runs the line's ask on the model. A line names its device by index, so the lines and
 * the device list they came with must be replaced together.
 */
#include "user/mesh/PGRoutesCard.h"

#include "core/KeptRows.h"
#include "kit/Confirmer.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "user/mesh/MeshListView.h"

MeshRouteItems::MeshRouteItems(QObject* parent) : KeptRowsModel(parent) {}

namespace {
// A line's identity: its device, its kind and the route it stands for.
QString lineKey(const QList<PGRouteDevice>& devices, const MeshRouteLine& l)
{
    QString key = devices.at(l.device).nodeId + QLatin1Char('\n') + QString::number(int(l.kind));
    if (l.kind == MeshRouteLine::Kind::Route)
        key += QLatin1Char('\n') + l.label;
    return key;
}
} // namespace

void MeshRouteItems::setRows(const QList<PGRouteDevice>& devices, const QList<MeshRouteLine>& lines)
{
    // A reload (after a route is approved or removed) changes the lines in
    // place: the view keeps its current cell on its line.
    QStringList before, after;
    // Each set of lines is keyed with its own device list, because the same index can mean another
    // device in the other list.
    for (const MeshRouteLine& l : std::as_const(m_lines))
        before << lineKey(m_devices, l);
    for (const MeshRouteLine& l : lines)
        after << lineKey(devices, l);
    const QList<int> from = KeptRows::match(
        int(before.size()), int(after.size()), [&before](int i) -> const QString& { return before.at(i); },
        [&after](int i) -> const QString& { return after.at(i); });
    if (KeptRows::keepsNone(from)) {
        beginResetModel();
        m_devices = devices;
        m_lines = lines;
        endResetModel();
        return;
    }
    // A new line reads its device from the devices shown so far.
    reshapeRows(m_lines, from, [&](int i) {
        MeshRouteLine l = lines.at(i);
        // The device is appended, not swapped in, because the kept lines still index the old
        // entries and the view may read data() while rows are being changed. With 3 devices shown,
        // the new line's device lands at index 3.
        m_devices << devices.at(l.device);
        l.device = int(m_devices.size()) - 1;
        return l;
    });
    // The lengthened device list is dropped here in the same step as the lines that index it. From
    // now on m_lines holds the new indexes, while beforeLines keeps those that fit beforeDevices.
    const QList<PGRouteDevice> beforeDevices = std::exchange(m_devices, devices);
    const QList<MeshRouteLine> beforeLines = std::exchange(m_lines, lines);
    // A kept line changes when it or its device reads otherwise.
    const auto differs = [&](int i) {
        // Reshaping has already put beforeLines into the new order, so row i is the same line in
        // both lists.
        const MeshRouteLine& was = beforeLines.at(i);
        const MeshRouteLine& now = m_lines.at(i);
        // An ask counts only by its presence and by whether it approves, since these decide the
        // button's words and colour. Its title and text appear in no cell, and press() reads them
        // fresh.
        return !(beforeDevices.at(was.device) == m_devices.at(now.device)) || was.approved != now.approved
            || was.offered != now.offered || was.problem != now.problem || was.ask.has_value() != now.ask.has_value()
            || (was.ask && was.ask->approve.has_value() != now.ask->approve.has_value());
    };
    KeptRows::changedRuns(
        int(m_lines.size()), [&](int i) { return from.at(i) >= 0 && differs(i); },
        [this](int first, int last) { emit dataChanged(index(first, 0), index(last, ColumnCount - 1)); });
}

int MeshRouteItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int MeshRouteItems::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant MeshRouteItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const MeshRouteLine& l = m_lines.at(index.row());
    const bool head = l.kind == MeshRouteLine::Kind::Device;
    const PGRouteDevice& d = m_devices.at(l.device);
    const int c = index.column();
    // Read without the marks drawn around the words (the house, the online
    // dot, the exit's circle, the button's tick or cross); the dot's meaning
    // is the description.
    if (role == Qt::AccessibleTextRole && c == Line)
        return l.label + (head && d.pending == true ? QStringLiteral(". Waiting for approval: approve the device first")
                                                    : QString());
    if (role == Qt::AccessibleTextRole && c == Action)
        return !l.ask ? QString() : l.ask->approve ? QStringLiteral("Approve") : QStringLiteral("Remove");
    // Ctrl+C copies the device, exit node or route a line names, without
    // its marks, indent and note.
    if (role == ActionTable::CopyRole)
        return c == Line ? QVariant(l.label) : QVariant();
    // The accessible text of Line and Action has been answered above and must be, or it would come
    // out here with its marks. For that role only Status and Problem get this far.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (c) {
        case Line:
            if (head)
                return QStringLiteral("⌂ ") + l.label + (d.online == true ? QStringLiteral("  ●") : QStringLiteral("  ○"))
                       + (d.pending == true ? QStringLiteral("   Waiting for approval: approve the device first")
                                            : QString());
            return (l.kind == MeshRouteLine::Kind::Exit ? QStringLiteral("      ⊕ ") : QStringLiteral("         "))
                   + l.label;
        case Status:
            return head ? QString() : l.status();
        case Problem:
            return l.problem ? QStringLiteral("Can't be approved: ") + *l.problem : QString();
        case Action:
            if (!l.ask)
                return QString();
            return l.ask->approve ? QStringLiteral("✓ Approve") : QStringLiteral("✕ Remove");
        }
    }
    // The dot after a device's name tells whether it is online.
    if (role == Qt::AccessibleDescriptionRole && c == Line && head)
        return d.online == true ? QStringLiteral("Device online") : QStringLiteral("Device offline");
    if (role == Qt::ForegroundRole) {
        if (c == Line)
            return head ? Theme::text() : Theme::alpha(Theme::text(), 0.9);
        if (c == Status)
            return l.approved ? Theme::ok() : Theme::warn();
        if (c == Problem)
            return Theme::bad();
        return l.ask && l.ask->approve ? Theme::brand() : Theme::muted();
    }
    if (role == Qt::FontRole) {
        if (c == Line && l.kind == MeshRouteLine::Kind::Route)
            return PGFont::mono(12);
        return PGFont::system(c == Line ? 12.5 : 11.5, c == Action ? QFont::DemiBold : QFont::Normal);
    }
    return {};
}

QVariant MeshRouteItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // One title for each entry of the Column enum, in its order; a new column needs its title here
    // too.
    static const char* titles[] = {"DEVICE AND ROUTE", "STATE", "", ""};
    return QString::fromLatin1(titles[section]);
}

PGRoutesCard::PGRoutesCard(Session* session, const QString& slug, bool canAct, QWidget* parent)
    : PGPanel(QStringLiteral("Routes"), QString(), parent), m_model(new MeshRoutesModel(session, slug, canAct, this)),
      m_items(new MeshRouteItems(this))
{
    m_table = new MeshListView(m_items, QStringLiteral("Routes"), 30, 12, this);
    m_table->setWidths({-1, 170, 260, 100});
    setContent(m_table);
    m_table->setActionColumn(MeshRouteItems::Action);
    connect(m_table, &MeshListView::cellAction, this, [this](const QModelIndex& i) { press(i.row()); });
    connect(m_model, &MeshRoutesModel::changed, this, &PGRoutesCard::render);
    // Gives the card its first visibility from the model before anything is loaded. The changed
    // signal is connected before load(), so what the load brings reaches render().
    render();
    m_model->load();
}

void PGRoutesCard::press(int row)
{
    if (row < 0 || row >= m_items->rowCount() || !m_items->line(row).ask)
        return;
    // Copied because a reload may replace the lines while the confirmation is open; the answer
    // then still runs the ask whose text was shown. The QPointer covers the card's end, which
    // takes its child model with it.
    const MeshRouteAsk ask = *m_items->line(row).ask;
    QPointer<MeshRoutesModel> model(m_model);
    Confirmer::confirm(this, {ask.title, ask.text, ask.approve ? QStringLiteral("Approve") : QStringLiteral("Remove"),
                              !ask.approve.has_value()},
                       this, [model, ask] {
                           if (model)
                               model->run(ask);
                       });
}

void PGRoutesCard::render()
{
    setVisible(m_model->visible());
    if (!m_model->visible())
        return;
    // The device list is dereferenced from here on, so visible() may be true only when the model
    // has one. A hidden card returns earlier and leaves its rows as they were.
    setSub(MeshRoutesModel::subtitle(*m_model->devices()));
    m_items->setRows(*m_model->devices(), m_model->lines());
}
