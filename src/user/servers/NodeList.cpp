#include "user/servers/NodeList.h"

#include "core/servers/OwnNodesModel.h"
#include "core/servers/ServersRules.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGSwitch.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kSide = 14;
constexpr int kMainHeight = 34;

QFont nameFont() { return PGFont::system(13, QFont::Medium); }
QFont monoSmall() { return PGFont::mono(10.5); }
QFont countsFont() { return PGFont::system(11); }
QFont warnFont() { return PGFont::system(11); }

const QString kTooOld = QStringLiteral(
    "This agent is too old to update itself. Update it once on the server; it follows new releases from then on.");
const QString kAutoUpdate = QStringLiteral(
    "Auto-update: this server installs new agent releases by itself. Containers keep running while it does.");

// The agent's version as the line shows it beside its auto-update switch.
QString agentLine(const PGOwnNode& node)
{
    return QStringLiteral("agent ") + node.agentVersion.value_or(QStringLiteral("< 1.4"));
}

} // namespace

NodeList::NodeList(OwnNodesModel* model, QWidget* parent) : HitList(parent), m_model(model)
{
    setObjectName(QStringLiteral("nodeList"));
    setAccessibleName(QStringLiteral("Own servers"));
    relayout();
}

QStringList NodeList::warnings(const PGOwnNode& node)
{
    QStringList out;
    if (node.isConnected() && !node.agentVersion)
        out << QStringLiteral("This agent predates automatic updates. Run cd /opt/bremlo-agent && npm i bremlo-agent@latest && "
                              "systemctl restart bremlo-agent on the server once; it updates itself from then on.");
    if (node.agentUpdateError && !node.agentUpdateError->isEmpty())
        out << QStringLiteral("Last agent update did not complete: ") + *node.agentUpdateError;
    if (!node.isConnected())
        out << QStringLiteral("Paired but never reported in, so nothing can be deployed to it yet. Finish the install \u2014 "
                              "most often npm is missing (dnf install -y npm or apt-get install -y npm) \u2014 then run "
                              "Add server again. The new code reuses this entry.");
    return out;
}

NodeList::Geometry NodeList::geometry(const PGOwnNode& node, int top, int width) const
{
    Geometry g;
    const int mid = top + 10 + kMainHeight / 2;
    int right = width - kSide;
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
        const int aw = QFontMetrics(monoSmall()).horizontalAdvance(agentLine(node));
        g.agent = QRect(g.toggle.left() - 6 - aw, mid - 8, aw, 16);
        right = g.agent.left() - 14;
    }
    const int cw = QFontMetrics(countsFont()).horizontalAdvance(ServersRules::countsLine(node));
    g.counts = QRect(right - cw, mid - 8, cw, 16);
    right = g.counts.left() - 14;
    const int rw = QFontMetrics(monoSmall()).horizontalAdvance(ServersRules::resourcesLine(node));
    g.resources = QRect(right - rw, mid - 8, rw, 16);
    right = g.resources.left() - 14;
    const int nameLeft = kSide + 7 + 10;
    const int nameW = std::max(180 - 17, right - nameLeft);
    if (right < nameLeft + 180 - 17) {
        g.resources = QRect(); // no room: the resources go first, then the counts
        if (g.counts.left() - 14 < nameLeft + 163)
            g.counts = QRect();
    }
    const QFontMetrics fmName(nameFont());
    const QFontMetrics fmHost(monoSmall());
    const int textTop = mid - (fmName.height() + 1 + fmHost.height()) / 2;
    g.dot = QRect(kSide, mid - 3, 7, 7);
    g.name = QRect(nameLeft, textTop, nameW, fmName.height());
    g.host = QRect(nameLeft, textTop + fmName.height() + 1, nameW, fmHost.height());
    int y = top + 10 + kMainHeight;
    const QFontMetrics fmWarn(warnFont());
    for (const QString& w : warnings(node)) {
        y += 6;
        const QRect r = fmWarn.boundingRect(QRect(kSide + 17, y, std::max(40, width - 2 * kSide - 17), 4000),
                                            Qt::TextWordWrap, w);
        g.warnings << QRect(kSide + 17, y, std::max(40, width - 2 * kSide - 17), r.height());
        y += r.height();
    }
    g.height = y + 10 - top;
    return g;
}

int NodeList::layoutRows(int width, QList<Hit>* hits) const
{
    int y = 0;
    for (const PGOwnNode& node : m_model->nodes()) {
        const Geometry g = geometry(node, y, width);
        if (hits) {
            OwnNodesModel* model = m_model;
            const PGOwnNode n = node;
            const ServersRules::NodeState state = ServersRules::nodeState(node);
            hits->append({g.name.united(g.dot), node.name, ServersRules::nodeStateText(state), QAccessible::StaticText, {},
                          true, false, false,
                          ServersRules::nodeStateText(state) + QStringLiteral(" · ") + ServersRules::hostLine(node)
                              + QStringLiteral(" · ") + ServersRules::resourcesLine(node) + QStringLiteral(" · ")
                              + ServersRules::countsLine(node)});
            if (node.isConnected()) {
                const bool on = m_model->autoUpdate(node);
                const bool can = node.agentVersion.has_value();
                hits->append({g.toggle.united(g.agent), QStringLiteral("Auto-update"), can ? kAutoUpdate : kTooOld,
                              QAccessible::CheckBox, [model, n, on] { model->setAutoUpdate(n, !on); }, can, true, on,
                              agentLine(node)});
            }
            if (m_model->confirming() == node.id) {
                const bool running = m_model->detaching() == node.id;
                hits->append({g.detach, QStringLiteral("Detach"), {}, QAccessible::Button, [model, n] { model->detach(n); },
                              !running});
                hits->append({g.cancel, QStringLiteral("Cancel"), QStringLiteral("Cancel"), QAccessible::Button,
                              [model] { model->cancelDetach(); }});
            } else {
                hits->append({g.trash, QStringLiteral("Detach this server"), QStringLiteral("Detach this server"),
                              QAccessible::Button, [model, id = node.id] { model->askDetach(id); }});
            }
            const QStringList warns = warnings(node);
            for (int k = 0; k < warns.size(); ++k)
                hits->append({g.warnings.at(k), warns.at(k), {}, QAccessible::StaticText, {}});
        }
        y += g.height + 1;
    }
    return y;
}

void NodeList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fmName(nameFont());
    const QFontMetrics fmMono(monoSmall());
    int y = 0;
    for (const PGOwnNode& node : m_model->nodes()) {
        const Geometry g = geometry(node, y, width());
        const ServersRules::NodeState state = ServersRules::nodeState(node);
        const QColor dot = state == ServersRules::NodeState::Online    ? Theme::brand()
                           : state == ServersRules::NodeState::Offline ? QColor(82, 82, 91)
                                                                       : Theme::alpha(Theme::warn(), 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(g.dot);
        p.setFont(nameFont());
        p.setPen(Theme::text());
        p.drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter, fmName.elidedText(node.name, Qt::ElideRight, g.name.width()));
        p.setFont(monoSmall());
        p.setPen(Theme::faint());
        p.drawText(g.host, Qt::AlignLeft | Qt::AlignVCenter,
                   fmMono.elidedText(ServersRules::hostLine(node), Qt::ElideRight, g.host.width()));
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
            const bool on = m_model->autoUpdate(node);
            p.setOpacity(node.agentVersion ? 1.0 : 0.4);
            Theme::drawRounded(p, QRectF(g.toggle), g.toggle.height() / 2.0, on ? Theme::brand() : Theme::borderStrong(), QColor());
            const int knob = g.toggle.height() - 4;
            p.setPen(Qt::NoPen);
            p.setBrush(on ? Theme::canvas() : Theme::text());
            p.drawEllipse(QRect(on ? g.toggle.right() - 1 - knob : g.toggle.left() + 2, g.toggle.top() + 2, knob, knob));
            p.setOpacity(1.0);
        }
        if (m_model->confirming() == node.id) {
            p.setFont(countsFont());
            p.setPen(Theme::muted());
            p.drawText(g.detachLabel, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Detach?"));
            const bool running = m_model->detaching() == node.id;
            paintButton(p, g.detach, PGButton::Kind::Danger, running ? QStringLiteral("hourglass") : QString(),
                        QStringLiteral("Detach"), !running);
            paintSymbol(p, g.cancel, QStringLiteral("xmark"), Theme::muted(), 12);
        } else {
            paintSymbol(p, g.trash, QStringLiteral("trash"), Theme::faint(), 12);
        }
        const QStringList warns = warnings(node);
        p.setFont(warnFont());
        for (int k = 0; k < warns.size(); ++k) {
            const bool updateError = node.agentUpdateError && warns.at(k).startsWith(QStringLiteral("Last agent update"));
            p.setPen(updateError ? Theme::alpha(Theme::warn(), 0.85) : Theme::muted());
            p.drawText(g.warnings.at(k), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, warns.at(k));
        }
        y += g.height;
        p.fillRect(QRect(0, y, width(), 1), Theme::alpha(Theme::border(), 0.7));
        y += 1;
    }
    paintFocus(p);
}
