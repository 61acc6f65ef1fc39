#pragma once

#include "core/records/mesh/MeshKeys.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PGSegmented;
class QVBoxLayout;

// How to join a device to the network with the free Tailscale app, for the
// platform the user picks: numbered steps and copyable command boxes. Without
// ready commands the join command carries the placeholder YOUR_KEY. What a
// box shows passes through `display`; its copy button copies the command.
class PGConnectSteps : public QWidget {
    Q_OBJECT
public:
    using Display = std::function<std::optional<QString>(const std::optional<QString>&)>;
    PGConnectSteps(const QString& url, const std::optional<PGCreatedKey::Commands>& commands,
                   Display display = {}, QWidget* parent = nullptr);

    QString os() const { return m_os; }
    void setOs(const QString& os);
    // Shows the commands again (what `display` makes of them may change).
    void refresh() { render(); }
    // The join command for a platform: the server's, else one built from
    // url; an address that is not a plain http(s) URL (white space, shell
    // metacharacters) is returned alone instead of a command.
    QString joinCommand(const QString& os) const;
    // The step lines shown for the chosen platform, in order.
    QStringList stepLines() const;
    PGSegmented* picker() const { return m_picker; }

private:
    void render();

    QString m_url;
    std::optional<PGCreatedKey::Commands> m_commands;
    Display m_display;
    QString m_os = QStringLiteral("linux");
    PGSegmented* m_picker;
    QWidget* m_steps = nullptr;
    QVBoxLayout* m_col;
};
