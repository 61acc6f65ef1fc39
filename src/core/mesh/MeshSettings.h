#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/mesh/MeshNetwork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Session;

// The texts of the Mesh Settings tab that need no widget.
namespace MeshSettingsText {
// Minutes as hours: under 600 "%.1f h", from 600 on the rounded whole hours
// ("630" -> "11 h"); a value that is not finite or out of range never
// reaches a cast.
QString hours(double minutes);
// The note under the usage tiles for the "billing" word.
QString billingNote(const std::optional<QString>& billing);
// The status word: the record's, or "error".
QString word(const PGMeshStatus& status);
// The power panel's title and text for a status word.
QString powerTitle(const QString& word);
std::optional<QString> powerText(const QString& word, const std::optional<QString>& reason);
// The turn-off confirmation's message.
QString confirmOffMessage(const QString& word);
} // namespace MeshSettingsText

// The state of the Settings tab: usage and the sign-in approval setting
// (loaded once, one after the other), the approval change and the power
// actions ("off", "resume", "retry"). Changes belong to the session and end
// even when the tab has gone: their toast, the Mesh-changed signal and
// `onChanged` (the screen's reload) still happen.
class MeshSettingsModel : public QObject {
    Q_OBJECT
public:
    MeshSettingsModel(Session* session, QString slug, bool canAdmin, std::function<void()> onChanged,
                      QObject* parent = nullptr);

    const std::optional<PGMeshUsage>& usage() const { return m_usage; }
    const std::optional<bool>& approval() const { return m_approval; }
    bool isSavingApproval() const { return m_savingApproval; }
    const std::optional<QString>& busy() const { return m_busy; }
    bool isLoaded() const { return m_loaded; }

    // Usage (only for owners and admins), then the setting.
    void load();
    void toggleApproval(bool wanted);
    // A power action: "off" POSTs "/disable", "resume" "/resume", any other
    // word "/enable" with an empty object.
    void run(const QString& word);

    static ApiPath pathFor(const QString& slug, const QString& word);

signals:
    void changed();

private:
    void loadSettings();

    QPointer<Session> m_session;
    QString m_slug;
    bool m_canAdmin;
    std::function<void()> m_onChanged;
    std::optional<PGMeshUsage> m_usage;
    std::optional<bool> m_approval;
    bool m_savingApproval = false;
    std::optional<QString> m_busy;
    bool m_loaded = false;
};
