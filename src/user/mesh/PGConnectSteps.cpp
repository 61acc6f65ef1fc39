/*
 * Builds the joining instructions for one platform at a time, below a row of platform choices. A
 * pick goes through setOs(), which stores the platform and calls render(); render() drops the old
 * step widget and builds a new one from stepLines() and joinCommand(). The text and the layout
 * depend on each other: render() asks for step lines by index, so its branch for a platform must
 * fit the number of lines stepLines() returns for it.
 */
#include "user/mesh/PGConnectSteps.h"

#include "core/mesh/MeshPeopleModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGSegmented.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const QString InstallScript = QStringLiteral("curl -fsSL https://tailscale.com/install.sh | sh");
const QString DownloadPage = QStringLiteral("tailscale.com/download");
} // namespace

// The picker's starting value has to equal the initial value of m_os, since nothing here copies
// one to the other. render() is called directly because setOs("linux") would return early and
// leave the widget without steps.
PGConnectSteps::PGConnectSteps(const QString& url, const std::optional<PGCreatedKey::Commands>& commands,
                               Display display, QWidget* parent)
    : QWidget(parent), m_url(url), m_commands(commands), m_display(std::move(display)),
      m_picker(new PGSegmented({{QStringLiteral("linux"), QStringLiteral("Linux")},
                                {QStringLiteral("macos"), QStringLiteral("macOS")},
                                {QStringLiteral("windows"), QStringLiteral("Windows")},
                                {QStringLiteral("android"), QStringLiteral("Android")},
                                {QStringLiteral("ios"), QStringLiteral("iPhone / iPad")}},
                               QStringLiteral("linux"), this))
{
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(10);
    m_col->addWidget(m_picker, 0, Qt::AlignLeft);
    connect(m_picker, &PGSegmented::picked, this, [this](const QVariant& v) { setOs(v.toString()); });
    render();
}

void PGConnectSteps::setOs(const QString& os)
{
    if (os == m_os)
        return;
    // Stored before the picker is set: should setValue() report a pick in turn, the nested setOs()
    // finds the same value and returns.
    m_os = os;
    m_picker->setValue(os);
    render();
}

// A ready command wins; a platform that has none falls through to the built form. With an http(s)
// address U and no ready commands, linux gives "sudo tailscale up --login-server=U
// --authkey=YOUR_KEY", and macos and windows the same without sudo.
QString PGConnectSteps::joinCommand(const QString& os) const
{
    std::optional<QString> given;
    if (m_commands) {
        if (os == QLatin1String("linux"))
            given = m_commands->linux;
        else if (os == QLatin1String("macos"))
            given = m_commands->macos;
        else if (os == QLatin1String("windows"))
            given = m_commands->windows;
    }
    if (given)
        return *given;
    // An address that is not a plain http(s) URL never goes into a command
    // the user pastes (on Linux as root): it is shown alone.
    if (!m_url.isEmpty() && !PeopleText::commandUrl(m_url))
        return m_url;
    return (os == QLatin1String("linux") ? QStringLiteral("sudo ") : QString())
           + QStringLiteral("tailscale up --login-server=") + m_url + QStringLiteral(" --authkey=YOUR_KEY");
}

QStringList PGConnectSteps::stepLines() const
{
    // Used by the phone steps only: with ready commands they end in "the key shown above.",
    // without them in "the key."
    const QString shownAbove = m_commands ? QStringLiteral(" shown above") : QString();
    if (m_os == QLatin1String("linux"))
        return {QStringLiteral("1. Install Tailscale:"), QStringLiteral("2. Join this network:")};
    if (m_os == QLatin1String("macos"))
        return {QStringLiteral("1. Install the free Tailscale app from ") + DownloadPage + QLatin1Char('.'),
                QStringLiteral("2. In Terminal, join this network:")};
    if (m_os == QLatin1String("windows"))
        return {QStringLiteral("1. Install the free Tailscale app from ") + DownloadPage + QLatin1Char('.'),
                QStringLiteral("2. In PowerShell, join this network:")};
    if (m_os == QLatin1String("android"))
        return {QStringLiteral("1. Install the free Tailscale app from Google Play."),
                QStringLiteral("2. In the app: ⋮ → Change server, and enter this address:"),
                QStringLiteral("3. Sign in with the key") + shownAbove + QLatin1Char('.')};
    // Also the answer for a platform string that matched nothing above, so the last branch of
    // render() finds its three lines.
    return {QStringLiteral("1. Install the free Tailscale app from the App Store."),
            QStringLiteral("2. Open Settings → Tailscale → Alternate Coordination Server URL and enter:"),
            QStringLiteral("3. Open the Tailscale app and sign in with the key") + shownAbove + QLatin1Char('.')};
}

void PGConnectSteps::render()
{
    if (m_steps) {
        m_col->removeWidget(m_steps);
        // deleteLater() keeps the old steps alive until control is back in the event loop; hidden,
        // they are not drawn together with the new ones.
        m_steps->hide();
        m_steps->deleteLater(); // a step's copy button may be the one being pressed
    }
    m_steps = new QWidget(this);
    auto* col = new QVBoxLayout(m_steps);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const QStringList lines = stepLines();
    auto line = [&](int i) {
        Label* l = Label::plain(lines.at(i), PGFont::system(12), Theme::muted(), m_steps);
        l->setWordWrap(true);
        col->addWidget(l);
    };
    auto cmd = [&](const QString& command) {
        // `display` is asked only when there are ready commands. Whatever it returns, PGCode still
        // gets the full command as its first argument.
        std::optional<QString> shown;
        if (m_commands && m_display)
            shown = m_display(command);
        auto* code = new PGCode(command, shown, true, m_steps);
        if (m_commands) {
            // The server's command carries the key: never selectable (a
            // selection hands it to the desktop's primary selection), copied
            // only by its copy button.
            code->textView()->setTextInteractionFlags(Qt::NoTextInteraction);
            code->textView()->setContextMenuPolicy(Qt::NoContextMenu);
        }
        col->addWidget(code);
    };
    if (m_os == QLatin1String("linux")) {
        line(0);
        col->addWidget(new PGCode(InstallScript, std::nullopt, true, m_steps));
        line(1);
        cmd(joinCommand(m_os));
    } else if (m_os == QLatin1String("macos") || m_os == QLatin1String("windows")) {
        line(0);
        line(1);
        cmd(joinCommand(m_os));
    } else {
        line(0);
        line(1);
        // Phones get the bare address for the app's server field, so neither joinCommand() nor
        // `display` takes part.
        col->addWidget(new PGCode(m_url, std::nullopt, true, m_steps));
        line(2);
    }
    m_col->addWidget(m_steps);
}
