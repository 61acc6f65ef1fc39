/*
 * Paints the user's own servers from the model, one row each, with a main line and any wrapped
 * warnings beneath it. warningsOf decides which warnings a node has, and geometry places
 * everything in coordinates relative to the row's top. partsOf, partCount, actions and rowHeight
 * describe the same row to the base class, so they must agree on the order, number and size of its
 * pieces. A press travels from a part index through actions to the model. One shared label is laid
 * over the warning last pointed at, which makes its text selectable.
 */
#include "user/servers/NodeList.h"

#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersRules.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PGSwitch.h"
#include "kit/feedback/PlainTip.h"

#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QHash>
#include "kit/controls/Label.h"
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTextDocument>

namespace {

constexpr int kSide = 14;
constexpr int kMainHeight = 34;
// Equals the 7 px dot plus the 10 px gap after it, so warnings line up with the name: 14 + 17 and
// 14 + 7 + 10 both give 31.
constexpr int kWarnInset = 17;

// geometry measures with these fonts and paintRow draws with them; a font changed in only one of
// the two would clip text or leave gaps.
QFont nodeNameFont() { return PGFont::system(13, QFont::Medium); }
QFont monoSmall() { return PGFont::mono(10.5); }
QFont countsFont() { return PGFont::system(11); }
QFont warnFont() { return PGFont::system(11); }

const QString kTooOld = QStringLiteral(
    "This agent is too old to update itself. Update it once on the server; it follows new releases from then on.");
const QString kAutoUpdate = QStringLiteral(
    "Auto-update: this server installs new agent releases by itself. Containers keep running while it does.");
const QString kNeverReported = QStringLiteral(
    "Paired but never reported in, so nothing can be deployed to it yet. Finish the install \u2014 most often npm is "
    "missing (`dnf install -y npm` or `apt-get install -y npm`) \u2014 then run **Add server** again. The new code "
    "reuses this entry.");

// The agent's version as the line shows it beside its auto-update switch.
QString agentLine(const PGOwnNode& node)
{
    // A node without a version reads "agent < 1.4". geometry measures this same string, so the
    // column fits either form.
    return QStringLiteral("agent ") + ShownText::held(node.agentVersion.value_or(QStringLiteral("< 1.4")));
}

// A built-in warning with inline formatting, laid out for one width. The
// texts are the program's own (never the server's), so they are read as
// Markdown; one document per text and width is kept (the application
// owns them).
QTextDocument* markdown(const QString& text, int width)
{
    static QHash<QString, QTextDocument*> docs;
    const QString key = QString::number(width) + QLatin1Char('|') + text;
    // Emptying the cache deletes its documents, so a returned pointer is good only until the next
    // call and must not be stored.
    if (docs.size() > 64 && !docs.contains(key)) { // widths come and go while the window is resized
        qDeleteAll(docs);
        docs.clear();
    }
    // Indexing inserts a null pointer for a new key, and the reference lets the code below fill
    // that same entry.
    QTextDocument*& doc = docs[key];
    if (!doc) {
        doc = new QTextDocument(QCoreApplication::instance()); // gone with the application
        doc->setDocumentMargin(0);
        doc->setDefaultFont(warnFont());
        // MarkdownNoHTML keeps any tag-like text, such as a "<" in a command, from being read as
        // HTML.
        doc->setMarkdown(ShownText::held(text), QTextDocument::MarkdownNoHTML);
        doc->setTextWidth(width);
    }
    return doc;
}

// Makes the plain form of a built-in warning, used where formatting cannot be shown: "run **Add
// server** again" becomes "run Add server again".
QString strippedMarkdown(QString text)
{
    return text.remove(QLatin1Char('`')).remove(QStringLiteral("**"));
}

} // namespace

// The steps are chained with &&, so the service restarts only after the install has succeeded.
const QString NodeList::UpgradeCommand =
    QStringLiteral("cd /opt/bremlo-agent && npm i bremlo-agent@latest && systemctl restart bremlo-agent");

NodeList::NodeList(OwnNodesModel* model, QWidget* parent) : PaintedRows(parent), m_model(model)
{
    setObjectName(QStringLiteral("nodeList"));
    ShownText::setAccessibleName(this, QStringLiteral("Own servers"));
    m_selectable = new Label(this);
    m_selectable->setObjectName(QStringLiteral("nodeWarning"));
    m_selectable->setWordWrap(true);
    m_selectable->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_selectable->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_selectable->setFont(warnFont());
    m_selectable->setContentsMargins(0, 0, 0, 0);
    m_selectable->setMouseTracking(true);
    m_selectable->hide();
    refresh();
}

// Brings the list in line with the model: it drops stale error layouts, rebuilds the rows, puts
// the label back on its warning and spins while a detach is running. The label comes after reset
// because its position is read from the rows.
void NodeList::refresh()
{
    // The laid-out errors of nodes that no longer report one go.
    QSet<QString> failing;
    for (const PGOwnNode& n : m_model->nodes())
        if (n.agentUpdateError && !n.agentUpdateError->isEmpty())
            failing.insert(n.id);
    // erase returns the following entry, so the iterator moves on exactly once either way. Nodes
    // that have left the model are missing from the set too, and their layouts go with the rest.
    for (auto it = m_errorTexts.begin(); it != m_errorTexts.end();)
        it = failing.contains(it.key()) ? std::next(it) : m_errorTexts.erase(it);
    reset();
    placeSelectable();
    setSpinning(m_model->detaching().has_value());
}

void NodeList::resizeEvent(QResizeEvent* event)
{
    PaintedRows::resizeEvent(event);
    reset(); // the warnings wrap to the width
    placeSelectable();
}

// The text of an update error starts 14 px in, to the right of its symbol. geometry wraps it to
// the same reduced width and paintRow applies the same shift, so label and painted text coincide.
QRect NodeList::warningText(const Warning& w, const QRect& r)
{
    return w.updateError ? r.adjusted(14, 0, 0, 0) : r;
}

// Puts the label over one warning of one row. A row or warning out of range, as with (-1, -1),
// hides the label and forgets what it covered.
void NodeList::showSelectable(int row, int warning)
{
    const QList<PGOwnNode>& nodes = m_model->nodes();
    const QList<Warning> warns = row >= 0 && row < nodes.size() ? warningsOf(nodes.at(row)) : QList<Warning>();
    if (warning < 0 || warning >= warns.size()) {
        m_overNode.clear();
        m_overWarning = -1;
        m_selectable->hide();
        update();
        return;
    }
    const PGOwnNode& node = nodes.at(row);
    const Warning& w = warns.at(warning);
    const bool moved = m_overNode != node.id || m_overWarning != warning;
    m_overNode = node.id;
    m_overWarning = warning;
    if (moved || m_selectable->isHidden()) {
        // The built-in texts with their inline formatting; the server's
        // update error as plain text.
        m_selectable->setTextFormat(w.markdown.isEmpty() ? Qt::PlainText : Qt::MarkdownText);
        m_selectable->setText(w.markdown.isEmpty() ? ShownText::lines(w.plain, 16) : w.markdown);
        Theme::setRole(m_selectable, QPalette::WindowText,
                       w.updateError ? Theme::alpha(Theme::warn(), 0.85) : Theme::muted());
        Theme::setRole(m_selectable, QPalette::Text, w.updateError ? Theme::alpha(Theme::warn(), 0.85) : Theme::muted());
    }
    // Warning rectangles count from the row's top while the label lives in widget coordinates: a
    // warning at 50 in a row starting at 120 goes to 170.
    const QRect r = geometry(node, width()).warnings.at(warning);
    m_selectable->setGeometry(warningText(w, r).translated(0, rowRect(row).top()));
    m_selectable->show();
    update(); // the row paints the warning only where the label is not
}

// Looks the node up by id, because rows can shift when the model changes. If the node is gone the
// label is hidden, and showSelectable does the same if the warning's index no longer exists.
void NodeList::placeSelectable()
{
    if (m_overWarning < 0)
        return;
    const QList<PGOwnNode>& nodes = m_model->nodes();
    for (int r = 0; r < nodes.size(); ++r)
        if (nodes.at(r).id == m_overNode)
            return showSelectable(r, m_overWarning);
    showSelectable(-1, -1);
}

void NodeList::mouseMoveEvent(QMouseEvent* event)
{
    PaintedRows::mouseMoveEvent(event);
    // The label stays on a warning while it holds a selection, so moving on
    // does not take the selection away.
    if (event->buttons() != Qt::NoButton || (m_selectable->isVisible() && m_selectable->hasSelectedText()))
        return;
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (row < 0)
        return;
    const PGOwnNode& node = m_model->nodes().at(row);
    const QList<QRect> rects = geometry(node, width()).warnings;
    const QList<Warning> warns = warningsOf(node);
    // Brings the pointer into row coordinates to match geometry. Away from any warning nothing is
    // called, so the label stays where it last was.
    const QPoint inRow = at - QPoint(0, rowRect(row).top());
    for (int k = 0; k < rects.size() && k < warns.size(); ++k)
        if (warningText(warns.at(k), rects.at(k)).contains(inRow))
            return showSelectable(row, k);
}

void NodeList::mousePressEvent(QMouseEvent* event)
{
    // A press beside the label lets its selection go, as a press beside a
    // selectable text does.
    if (m_selectable->hasSelectedText())
        m_selectable->setSelection(0, 0);
    PaintedRows::mousePressEvent(event);
}

// Built once on the first call; warningsOf and rowHeight then share one text, which is also the
// key for its cached height.
const QString& NodeList::predatesUpdates()
{
    static const QString md = QStringLiteral("This agent predates automatic updates. Run `") + UpgradeCommand
                              + QStringLiteral("` on the server once; it updates itself from then on.");
    return md;
}

QString NodeList::updateErrorText(const QString& error)
{
    return QStringLiteral("Last agent update did not complete: ") + ShownText::lines(error, 16);
}

// A node has at most two warnings, since the first and last cases exclude each other through
// isConnected. The order matters: a warning's position here is its index in geometry, in partsOf
// and in m_overWarning. A new kind must also be added to rowHeight and partCount, which repeat
// these conditions.
QList<NodeList::Warning> NodeList::warningsOf(const PGOwnNode& node)
{
    QList<Warning> out;
    if (node.isConnected() && !node.agentVersion)
        out << Warning{strippedMarkdown(predatesUpdates()), predatesUpdates()};
    // The server's error as far as its warning shows it (the layout, the
    // paint and assistive technology ask for the warnings again and again).
    if (node.agentUpdateError && !node.agentUpdateError->isEmpty())
        out << Warning{updateErrorText(*node.agentUpdateError), {}, true};
    if (!node.isConnected())
        out << Warning{strippedMarkdown(kNeverReported), kNeverReported};
    return out;
}

QStringList NodeList::warnings(const PGOwnNode& node)
{
    QStringList out;
    for (const Warning& w : warningsOf(node))
        out << w.plain;
    return out;
}

// Fills the main line from the right edge inwards, each piece moving `right` to the left for the
// next, and gives the name what remains. The warnings are then stacked below.
NodeList::Geometry NodeList::geometry(const PGOwnNode& node, int width) const
{
    Geometry g;
    // The centre of the main line, 10 + 17 = 27 px below the row's top; each control is centred on
    // it.
    const int mid = 10 + kMainHeight / 2;
    int right = width - kSide;
    // While a detach awaits confirmation, a label and two buttons take the place of the trash
    // symbol. At width 600 the cancel box starts at 560 in the place the trash had, and the rest
    // extends to its left.
    if (m_model->confirming() == node.id) {
        g.cancel = QRect(right - 26, mid - 13, 26, 26);
        const QSize b = buttonSize(PGButton::Kind::Danger, QString(), QStringLiteral("Detach"));
        g.detach = QRect(g.cancel.left() - 5 - b.width(), mid - b.height() / 2, b.width(), b.height());
        const int lw = QFontMetrics(countsFont()).horizontalAdvance(QStringLiteral("Detach?"));
        g.detachLabel = QRect(g.detach.left() - 5 - lw, mid - 8, lw, 16);
        right = g.detachLabel.left() - 14;
    } else {
        g.trash = QRect(right - 26, mid - 13, 26, 26);
        right = g.trash.left() - 14;
    }
    if (node.isConnected()) {
        g.toggle = QRect(right - PGSwitch::trackWidth, mid - PGSwitch::trackHeight / 2, PGSwitch::trackWidth,
                         PGSwitch::trackHeight);
        const int aw = ShownText::advance(QFontMetrics(monoSmall()), agentLine(node));
        g.agent = QRect(g.toggle.left() - 6 - aw, mid - 8, aw, 16);
        right = g.agent.left() - 14;
    }
    const int cw = ShownText::advance(QFontMetrics(countsFont()), ServersRules::countsLine(node));
    g.counts = QRect(right - cw, mid - 8, cw, 16);
    right = g.counts.left() - 14;
    const int rw = ShownText::advance(QFontMetrics(monoSmall()), ServersRules::resourcesLine(node));
    g.resources = QRect(right - rw, mid - 8, rw, 16);
    right = g.resources.left() - 14;
    const int nameLeft = kSide + 7 + 10;
    // The name keeps at least 163 px, even when the pieces to its right leave less.
    const int nameW = std::max(180 - 17, right - nameLeft);
    // The name starts at 31, so it needs the space up to 194. If the resources begin too early for
    // that they are dropped; the counts follow if their left edge less 14 is still under 194, so
    // 200 drops them and 210 keeps them. paintRow skips a null rectangle.
    if (right < nameLeft + 180 - 17) {
        g.resources = QRect(); // no room: the resources go first, then the counts
        if (g.counts.left() - 14 < nameLeft + 163)
            g.counts = QRect();
    }
    const QFontMetrics fmName(nodeNameFont());
    const QFontMetrics fmHost(monoSmall());
    // Centres name and address as one block with 1 px between them: heights of 16 and 13 make 30,
    // so the block starts at 27 - 15 = 12.
    const int textTop = mid - (fmName.height() + 1 + fmHost.height()) / 2;
    g.dot = QRect(kSide, mid - 3, 7, 7);
    g.name = QRect(nameLeft, textTop, nameW, fmName.height());
    g.host = QRect(nameLeft, textTop + fmName.height() + 1, nameW, fmHost.height());
    int y = 10 + kMainHeight;
    const QFontMetrics fmWarn(warnFont());
    // At width 600 this is 600 - 28 - 17 = 555, and an update error wraps at 541. The floor of 40
    // keeps the wrap width positive in a very narrow list.
    const int warnW = std::max(40, width - 2 * kSide - kWarnInset);
    for (const Warning& w : warningsOf(node)) {
        y += 6;
        const int textW = w.updateError ? warnW - 14 : warnW;
        // Indexing creates the layout entry on first use; refresh removes it once the node has no
        // error.
        const int h = w.markdown.isEmpty() ? m_errorTexts[node.id].height(w.plain, warnFont(), textW)
                                           : builtInHeight(w.markdown, textW);
        g.warnings << QRect(kSide + kWarnInset, y, warnW, h);
        y += h;
    }
    // Without warnings the row is 44 + 10 + 1 = 55 px high; one warning of 14 px adds 6 + 14 and
    // makes it 75.
    g.height = y + 10 + 1; // the rule under the row
    return g;
}

int NodeList::rowCount() const { return int(m_model->nodes().size()); }

int NodeList::builtInHeight(const QString& markdownText, int width) const
{
    // The built-in warnings are the same texts on every row: each is laid
    // out once per width, and the rows read its height from here.
    if (m_builtInWidth != width) {
        m_builtInWidth = width;
        m_builtInHeights.clear();
    }
    auto it = m_builtInHeights.constFind(markdownText);
    if (it == m_builtInHeights.cend())
        it = m_builtInHeights.insert(markdownText, int(std::ceil(markdown(markdownText, width)->size().height())));
    return it.value();
}

// Must give the same result as geometry's height at this width. The paddings, the 6 px gaps and
// the wrap widths are repeated here, so change both together, or rows would overlap or leave gaps.
int NodeList::rowHeight(int row) const
{
    // Asked for every row whenever the rows change: the height depends on
    // the warnings alone, so the line's texts are not measured here.
    const PGOwnNode& node = m_model->nodes().at(row);
    const int warnW = std::max(40, width() - 2 * kSide - kWarnInset);
    int y = 10 + kMainHeight;
    if (node.isConnected() && !node.agentVersion)
        y += 6 + builtInHeight(predatesUpdates(), warnW);
    if (node.agentUpdateError && !node.agentUpdateError->isEmpty())
        y += 6 + m_errorTexts[node.id].height(updateErrorText(*node.agentUpdateError), warnFont(), warnW - 14);
    if (!node.isConnected())
        y += 6 + builtInHeight(kNeverReported, warnW);
    return y + 10 + 1;
}

// Has to equal the length of the list partsOf returns, without building it. A connected node with
// a version and no error has 2 + 1 + 1 = 4 parts; one that is not connected and is being confirmed
// has 2 + 3 + 1 = 6.
int NodeList::partCount(int row) const
{
    const PGOwnNode& node = m_model->nodes().at(row);
    int n = 2 + (node.isConnected() ? 1 : 0) + (m_model->confirming() == node.id ? 3 : 1);
    n += (node.isConnected() && !node.agentVersion) ? 1 : 0;
    n += (node.agentUpdateError && !node.agentUpdateError->isEmpty()) ? 1 : 0;
    n += node.isConnected() ? 0 : 1;
    return n;
}

// Runs parallel to partsOf, entry by entry, so that a part index picks its action. The trash is
// index 3 on a connected node but 2 on another, which has no switch.
QList<NodeList::Action> NodeList::actions(const PGOwnNode& node) const
{
    QList<Action> out{Action::None, Action::None}; // the name, the address
    if (node.isConnected())
        out << Action::Toggle;
    if (m_model->confirming() == node.id)
        out << Action::None << Action::Detach << Action::Cancel;
    else
        out << Action::Ask;
    for (qsizetype k = warningsOf(node).size(); k > 0; --k)
        out << Action::None;
    return out;
}

QList<PaintedRows::Part> NodeList::partsOf(int row, int width) const
{
    const PGOwnNode& node = m_model->nodes().at(row);
    const Geometry g = geometry(node, width);
    const ServersRules::NodeState state = ServersRules::nodeState(node);
    QList<Part> out;
    // The description carries resources and counts in full, so they remain available to assistive
    // technology when the row is too narrow to paint them.
    out << Part{g.name.united(g.dot), ShownText::held(node.name),
                ServersRules::nodeStateText(state) + QStringLiteral(" · ") + ServersRules::hostLine(node)
                    + QStringLiteral(" · ") + ServersRules::resourcesLine(node) + QStringLiteral(" · ")
                    + ServersRules::countsLine(node),
                ServersRules::nodeStateText(state), QAccessible::StaticText, false};
    out << Part{g.host, ServersRules::hostLine(node), {}, plainTip(node.domainSuffix.value_or(QString())),
                QAccessible::StaticText, false};
    if (node.isConnected()) {
        // Switch and version text form one part. Without a version the part is disabled and its
        // tooltip gives the reason instead of explaining the feature.
        Part toggle{g.toggle.united(g.agent), QStringLiteral("Auto-update"), agentLine(node),
                    node.agentVersion ? kAutoUpdate : kTooOld, QAccessible::CheckBox, true};
        toggle.enabled = node.agentVersion.has_value();
        toggle.checkable = true;
        toggle.checked = m_model->autoUpdate(node);
        out << toggle;
    }
    if (m_model->confirming() == node.id) {
        const bool running = m_model->detaching() == node.id;
        out << Part{g.detachLabel, QStringLiteral("Detach?"), {}, {}, QAccessible::StaticText, false};
        Part detach{g.detach, QStringLiteral("Detach"), running ? QStringLiteral("Detaching") : QString(), {},
                    QAccessible::Button, true};
        detach.enabled = !running;
        out << detach;
        out << Part{g.cancel, QStringLiteral("Cancel"), {}, QStringLiteral("Cancel"), QAccessible::Button, true};
    } else {
        out << Part{g.trash, QStringLiteral("Detach this server"), {}, QStringLiteral("Detach this server"),
                    QAccessible::Button, true};
    }
    const QList<Warning> warns = warningsOf(node);
    for (int k = 0; k < warns.size(); ++k)
        out << Part{g.warnings.at(k), warns.at(k).plain, {}, {}, QAccessible::StaticText, false};
    return out;
}

void NodeList::pressed(int row, int part)
{
    // A copy, because the model calls below may change the list this node is stored in.
    const PGOwnNode node = m_model->nodes().at(row);
    const QList<Action> all = actions(node);
    // An index outside the list counts as no action. Detach appears only while the node is being
    // confirmed, so pressing the trash merely asks and a second press is needed to detach.
    switch (part >= 0 && part < all.size() ? all.at(part) : Action::None) {
    case Action::Toggle:
        return m_model->setAutoUpdate(node, !m_model->autoUpdate(node));
    case Action::Detach:
        return m_model->detach(node);
    case Action::Cancel:
        return m_model->cancelDetach();
    case Action::Ask:
        return m_model->askDetach(node.id);
    case Action::None:
        return;
    }
}

void NodeList::paintRow(QPainter& p, int row, const QRect& rect)
{
    const PGOwnNode& node = m_model->nodes().at(row);
    const QFontMetrics fmName(nodeNameFont());
    const QFontMetrics fmMono(monoSmall());
    const Geometry g = geometry(node, rect.width());
    // Moves the origin to the row's top, which lets the rectangles from geometry be used
    // unchanged.
    p.translate(0, rect.top());
    const ServersRules::NodeState state = ServersRules::nodeState(node);
    const QColor dot = state == ServersRules::NodeState::Online    ? Theme::brand()
                       : state == ServersRules::NodeState::Offline ? QColor(82, 82, 91)
                                                                   : Theme::alpha(Theme::warn(), 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(g.dot);
    p.setFont(nodeNameFont());
    p.setPen(Theme::text());
    p.drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter, ShownText::elided(fmName, node.name, Qt::ElideRight, g.name.width()));
    p.setFont(monoSmall());
    p.setPen(Theme::faint());
    p.drawText(g.host, Qt::AlignLeft | Qt::AlignVCenter,
               ShownText::elided(fmMono, ServersRules::hostLine(node), Qt::ElideRight, g.host.width()));
    if (!g.resources.isNull()) {
        p.setPen(Theme::muted());
        p.drawText(g.resources, Qt::AlignLeft | Qt::AlignVCenter, ServersRules::resourcesLine(node));
    }
    if (!g.counts.isNull()) {
        p.setFont(countsFont());
        p.setPen(Theme::muted());
        p.drawText(g.counts, Qt::AlignLeft | Qt::AlignVCenter, ServersRules::countsLine(node));
    }
    if (node.isConnected()) {
        p.setFont(monoSmall());
        p.setPen(Theme::faint());
        p.drawText(g.agent, Qt::AlignLeft | Qt::AlignVCenter, agentLine(node));
        PGSwitch::paint(p, QRectF(g.toggle), m_model->autoUpdate(node), node.agentVersion.has_value());
    }
    if (m_model->confirming() == node.id) {
        p.setFont(countsFont());
        p.setPen(Theme::muted());
        p.drawText(g.detachLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Detach?"));
        const bool running = m_model->detaching() == node.id;
        paintButton(p, g.detach, PGButton::Kind::Danger, QString(), QStringLiteral("Detach"), !running, running);
        paintSymbol(p, g.cancel, QStringLiteral("xmark"), Theme::muted(), 12);
    } else {
        paintSymbol(p, g.trash, QStringLiteral("trash"), Theme::faint(), 12);
    }
    const QList<Warning> warns = warningsOf(node);
    p.setFont(warnFont());
    // Where the label covers a warning, its text is not painted as well, since two copies on top
    // of each other would look smeared. An update error still gets its symbol, which the label
    // leaves free.
    const bool labelled = m_selectable->isVisible() && m_overNode == node.id;
    for (int k = 0; k < warns.size(); ++k) {
        const Warning& w = warns.at(k);
        QRect r = g.warnings.at(k);
        const bool drawText = !(labelled && m_overWarning == k); // else the label over it draws it
        if (w.updateError) {
            const QColor tone = Theme::alpha(Theme::warn(), 0.85);
            paintSymbol(p, QRect(r.left(), r.top() + 1, 11, 11), QStringLiteral("exclamationmark.triangle"), tone, 10);
            // setLeft keeps the right edge, so the width shrinks from 555 to 541, the width
            // geometry measured the text at.
            r.setLeft(r.left() + 14);
            p.setPen(tone);
            if (drawText)
                m_errorTexts[node.id].paint(p, r.topLeft(), w.plain, warnFont(), r.width());
        } else if (!drawText) {
            continue;
        } else if (!w.markdown.isEmpty()) {
            QTextDocument* doc = markdown(w.markdown, r.width());
            p.save();
            p.translate(r.topLeft());
            QAbstractTextDocumentLayout::PaintContext ctx;
            // The colour is given at paint time and is not stored in the cached document, so a
            // theme change needs no new layout.
            ctx.palette.setColor(QPalette::Text, Theme::muted());
            ctx.clip = QRectF(0, 0, r.width(), r.height());
            doc->documentLayout()->draw(&p, ctx);
            // Undoes the shift to this warning, so the next one and the rule are again placed from
            // the row's top.
            p.restore();
        } else {
            p.setPen(Theme::muted());
            p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ShownText::lines(w.plain, 16));
        }
    }
    // The rule takes the last pixel line of the row, the extra 1 in its height: y = 54 in a row of
    // 55.
    p.fillRect(QRect(0, g.height - 1, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
}
