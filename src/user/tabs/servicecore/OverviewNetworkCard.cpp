/*
 * Builds the public address card once in the constructor and refills it on each show(). The
 * current address is kept in m_domain, which the copy and open handlers read at the moment of the
 * click, so they follow the latest show() without being reconnected. The button that jumps to the
 * domains tab is created only when the node's tab list holds that tab; otherwise its pointer stays
 * null.
 */
#include "user/tabs/servicecore/OverviewNetworkCard.h"

#include "core/Fmt.h"
#include "kit/controls/Label.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGIcon.h"
#include "user/tabs/servicecore/SC.h"
#include "kit/frames/PGHeading.h"
#include "kit/frames/RoundedFrame.h"
#include "core/servicecore/SCOverviewModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The filled and edged box of the endpoint and the port.
class FieldBox : public RoundedFrame {
public:
    // The fixed height keeps the endpoint and port boxes equally tall, although only the first one
    // holds icons.
    explicit FieldBox(QWidget* parent) : RoundedFrame(6, Theme::canvas(), Theme::border(), parent) { setFixedHeight(30); }
};

} // namespace

OverviewNetworkCard::OverviewNetworkCard(const TabContext& ctx, std::function<void(DrawerTab)> open, QWidget* parent)
    : Card(std::nullopt, 14, parent)
{
    body()->addWidget(new PGHeading(QStringLiteral("Public Networking"), QStringLiteral("globe"), SC::sky()));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);

    auto* endCol = new QVBoxLayout;
    endCol->setSpacing(4);
    endCol->addWidget(Label::plain(QStringLiteral("Endpoint"), PGFont::system(10), Theme::faint(), this));
    auto* endBox = new FieldBox(this);
    auto* endRow = new QHBoxLayout(endBox);
    endRow->setContentsMargins(10, 0, 4, 0);
    endRow->setSpacing(6);
    // Eliding in the middle keeps both the start and the end of a long address readable;
    // endpointText() still returns the full text.
    m_endpoint = new ElideLabel(Qt::ElideMiddle, endBox);
    m_endpoint->setBaseFont(PGFont::mono(11.5));
    Theme::setTextColor(m_endpoint, Theme::text());
    m_endpoint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    endRow->addWidget(m_endpoint, 1);
    m_copy = new PGIcon(QStringLiteral("doc.on.doc"), Theme::muted(), QStringLiteral("Copy"),
                        [this] {
                            // m_domain may be empty, and dereferencing an empty optional is
                            // undefined, so the copy is guarded here as well as by hiding the icon
                            // in show().
                            if (m_domain)
                                SC::copy(*m_domain);
                        },
                        endBox);
    m_open = new PGIcon(QStringLiteral("arrow.up.right.square"), Theme::muted(), QStringLiteral("Open"),
                        [this] { SC::openAddress(m_domain); }, endBox);
    endRow->addWidget(m_copy);
    endRow->addWidget(m_open);
    endCol->addWidget(endBox);
    // Stretch 1 here against 0 for the port column gives the spare width to the address.
    row->addLayout(endCol, 1);

    auto* portCol = new QVBoxLayout;
    portCol->setSpacing(4);
    portCol->addWidget(Label::plain(QStringLiteral("Port"), PGFont::system(10), Theme::faint(), this));
    auto* portBox = new FieldBox(this);
    auto* portRow = new QHBoxLayout(portBox);
    portRow->setContentsMargins(10, 0, 10, 0);
    m_port = new Label(portBox);
    // Plain text stops the label from interpreting markup in the port text, which Qt labels
    // otherwise detect automatically.
    m_port->setTextFormat(Qt::PlainText);
    m_port->setFont(PGFont::mono(11.5));
    Theme::setTextColor(m_port, Theme::brand());
    portRow->addWidget(m_port);
    portCol->addWidget(portBox);
    row->addLayout(portCol, 0);

    if (SC::has(ctx, DrawerTab::domains)) {
        m_addPort = new GhostButton(QStringLiteral("Add Port"), this);
        m_addPort->setIcon(Icons::get(QStringLiteral("plus"), Theme::text()));
        // The callback is captured by value because the constructor's parameter is gone by the
        // time of a click.
        connect(m_addPort, &QAbstractButton::clicked, this, [open] { open(DrawerTab::domains); });
        auto* b = new QVBoxLayout;
        b->setContentsMargins(0, 0, 0, 2);
        // The stretch pushes the button to the bottom of the row, level with the boxes instead of
        // their captions.
        b->addStretch(1);
        b->addWidget(m_addPort);
        row->addLayout(b);
    }
    body()->addLayout(row);
}

// Only the texts and icon visibility are updated here; whether the Add Port button exists was
// settled by the context given to the constructor.
void OverviewNetworkCard::show(const SCOverviewModel& m, const TabContext& ctx)
{
    m_domain = m.domain(ctx.node);
    m_endpoint->setFullText(m_domain.value_or(Fmt::dash()));
    m_copy->setVisible(m_domain.has_value());
    // Opening needs more than copying: an address that yields no https URL can still be copied but
    // offers no open icon.
    m_open->setVisible(m_domain.has_value() && SC::httpsURL(m_domain).has_value());
    m_port->setText(m.portText(ctx.node));
}

QString OverviewNetworkCard::endpointText() const { return m_endpoint->fullText(); }
QString OverviewNetworkCard::portText() const { return m_port->text(); }
