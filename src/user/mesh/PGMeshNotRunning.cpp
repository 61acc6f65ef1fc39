/*
 * Builds a one-row notice for a network that is not running: a mark, a message and, for some
 * states, a next step. The message and the row's widgets are both chosen by the status word, with
 * a missing one treated as "error". The row is put together once in the constructor, so another
 * status needs a new widget.
 */
#include "user/mesh/PGMeshNotRunning.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/PGBusy.h"

#include <QHBoxLayout>

// Words not named here fall through to the problem message. With a reason of "no capacity" it
// reads "Mesh ran into a problem: no capacity"; without a reason it ends in a full stop.
QString PGMeshNotRunning::message(const PGMeshStatus& status)
{
    const QString word = status.status.value_or(QStringLiteral("error"));
    if (word == QLatin1String("provisioning"))
        return QStringLiteral("Mesh is starting. This usually takes about a minute; the page updates by itself.");
    if (word == QLatin1String("disabled"))
        return QStringLiteral("Mesh is turned off. Devices, keys and the policy are kept, and come back when it is "
                              "resumed.");
    if (word == QLatin1String("suspended"))
        return QStringLiteral("Mesh is paused because the balance ran out. It starts again by itself once credit is "
                              "added. Nothing was deleted.");
    return QStringLiteral("Mesh ran into a problem")
           + (status.statusReason ? QStringLiteral(": ") + *status.statusReason : QStringLiteral("."));
}

PGMeshNotRunning::PGMeshNotRunning(const PGMeshStatus& status, bool isOwner, std::function<void()> onSettings,
                                   std::function<void()> onBilling, QWidget* parent)
    : RoundedFrame(parent)
{
    // The same fallback as in message, so the mark and the action agree with the text when the
    // status is missing.
    const QString word = status.status.value_or(QStringLiteral("error"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    if (word == QLatin1String("provisioning")) {
        row->addWidget(new PGBusy(this), 0, Qt::AlignVCenter);
    } else {
        auto* mark = new Label(this);
        const QColor tone = word == QLatin1String("suspended") ? Theme::warn() : Theme::bad();
        // Rendered at the screen's pixel ratio so that the mark stays sharp on high-density
        // displays.
        mark->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), tone, 14, devicePixelRatioF()));
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }
    m_message = Label::plain(message(status), PGFont::system(12), Theme::alpha(Theme::text(), 0.85), this);
    m_message->setWordWrap(true);
    row->addWidget(m_message, 1);
    // Adding credit is offered whether or not the viewer is the owner, while only the owner gets
    // the settings button. A starting network, or a status word not named here, gets no action and
    // m_action stays null.
    if (word == QLatin1String("suspended")) {
        m_action = new PGButton(QStringLiteral("Add credit"), PGButton::Kind::Ghost, std::move(onBilling), this);
    } else if (word == QLatin1String("disabled") || word == QLatin1String("error")) {
        if (isOwner)
            m_action = new PGButton(QStringLiteral("Open settings"), PGButton::Kind::Ghost, std::move(onSettings), this);
        else
            m_action = Label::plain(QStringLiteral("The workspace owner can start it again."), PGFont::system(11),
                                    Theme::muted(), this);
    }
    if (m_action)
        row->addWidget(m_action, 0, Qt::AlignVCenter);
}
