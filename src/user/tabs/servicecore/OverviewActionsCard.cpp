/*
 * Builds the Quick Actions card and refreshes its button states from the overview model. Clicks
 * carry no logic here: deploy and restart hand an action to the `ask` callback, and the jump
 * buttons hand a tab to `open`. State flows the other way through show(), which reads the model
 * and sets label, icon, spinner, opacity and enabled state together. Nothing on the card changes
 * at the click itself, so a spinner appears once the model reports the action and show() runs
 * again.
 */
#include "user/tabs/servicecore/OverviewActionsCard.h"

#include "kit/Icons.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Spinner.h"
#include "user/tabs/servicecore/SC.h"
#include "user/tabs/servicecore/SCFlow.h"
#include "kit/frames/PGHeading.h"

#include <QGraphicsOpacityEffect>
#include <QPixmap>

namespace {

// A transparent pixmap rather than a null icon, so the button still reserves the icon's place and
// its text does not jump when the spinner takes over.
QIcon blankIcon()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    return QIcon(pm);
}

// Shows the spinner in the icon's place (the button's content is centred
// and the button as wide as its content, so the icon sits at the left pad).
void setSpinning(QAbstractButton* b, Spinner* s, bool on, const QIcon& icon, int pad)
{
    // The icon is swapped before sizeHint() is read, so the height used for centring belongs to
    // the button as it now looks. With a hint of 32 and a 14 pixel spinner, y becomes (32 - 14) /
    // 2 = 9.
    b->setIcon(on ? blankIcon() : icon);
    s->setVisible(on);
    if (on)
        s->move(pad, (b->sizeHint().height() - s->height()) / 2);
}

} // namespace

OverviewActionsCard::OverviewActionsCard(const TabContext& ctx, std::function<void(SCOverviewModel::Action)> ask,
                                         std::function<void(DrawerTab)> open, QWidget* parent)
    : Card(std::nullopt, 14, parent), m_deploy(new PrimaryButton(QStringLiteral("Deploy"))),
      m_restart(new GhostButton(QStringLiteral("Restart")))
{
    body()->addWidget(new PGHeading(QStringLiteral("Quick Actions"), QStringLiteral("bolt"), Theme::brand()));
    auto* holder = new QWidget(this);
    auto* flow = new SCFlow(8, 6, holder);
    // Both buttons were made without a parent in the initializer list, before the holder existed;
    // from here the holder owns them.
    m_deploy->setParent(holder);
    m_restart->setParent(holder);
    m_deploy->setIcon(Icons::get(QStringLiteral("paperplane.fill"), Theme::black()));
    m_restart->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    m_deploySpin = new Spinner(14, m_deploy);
    m_restartSpin = new Spinner(12, m_restart);
    m_deploySpin->hide();
    m_restartSpin->hide();
    connect(m_deploy, &QAbstractButton::clicked, this, [ask] { ask(SCOverviewModel::Action::deploy); });
    connect(m_restart, &QAbstractButton::clicked, this, [ask] { ask(SCOverviewModel::Action::restart); });
    flow->addWidget(m_deploy);
    flow->addWidget(m_restart);
    // The jump buttons exist just when the drawer has their tab. Otherwise the pointer stays null,
    // so callers of terminalButton() and logsButton() must check it.
    if (SC::has(ctx, DrawerTab::terminal)) {
        m_terminal = new GhostButton(QStringLiteral("Open Terminal"), holder);
        m_terminal->setIcon(Icons::get(QStringLiteral("terminal"), Theme::text()));
        connect(m_terminal, &QAbstractButton::clicked, this, [open] { open(DrawerTab::terminal); });
        flow->addWidget(m_terminal);
    }
    if (SC::has(ctx, DrawerTab::logs)) {
        m_logs = new GhostButton(QStringLiteral("View Logs"), holder);
        m_logs->setIcon(Icons::get(QStringLiteral("doc.text"), Theme::text()));
        connect(m_logs, &QAbstractButton::clicked, this, [open] { open(DrawerTab::logs); });
        flow->addWidget(m_logs);
    }
    body()->addWidget(holder);
}

void OverviewActionsCard::show(const SCOverviewModel& m, const TabContext& ctx)
{
    const bool deploying = m.isDeploying(ctx.node);
    const bool restarting = m.acting == SCOverviewModel::Action::restart;
    const bool busy = deploying || restarting;
    QString label = m.deployLabel(ctx.node);
    // Qt reads a single ampersand in button text as a shortcut marker and swallows it, so "A & B"
    // is passed as "A && B" to be shown as written.
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_deploy->setText(label);
    setSpinning(m_deploy, m_deploySpin, deploying, Icons::get(QStringLiteral("paperplane.fill"), Theme::black()), 14);
    // Either action locks both buttons, so a restart cannot be asked for during a deploy, nor the
    // reverse.
    m_deploy->setEnabled(!busy);
    // The effect is made on the first call and reused later; the button owns it once it is set.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_deploy->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(m_deploy);
        m_deploy->setGraphicsEffect(fade);
    }
    fade->setOpacity(busy ? 0.6 : 1.0);
    m_restart->setText(restarting ? QStringLiteral("Restarting") + QChar(0x2026) : QStringLiteral("Restart"));
    setSpinning(m_restart, m_restartSpin, restarting, Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()), 10);
    m_restart->setEnabled(!busy);
    // Label changes alter the width the buttons want, so the flow layout is told to place them
    // again.
    m_deploy->updateGeometry();
    m_restart->updateGeometry();
}

// isHidden() reflects the explicit show or hide of the spinner, so the answer holds even while the
// card itself is not on screen.
bool OverviewActionsCard::isDeploySpinning() const { return !m_deploySpin->isHidden(); }
bool OverviewActionsCard::isRestartSpinning() const { return !m_restartSpin->isHidden(); }
