#pragma once

#include "core/records/database/DBBackup.h"
#include "core/records/database/DBProgress.h"
#include "user/tabs/dbbackups/DBBackupsModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DBBar;
class GhostButton;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One backup of the Backups tab: the status tile, the name, then the details
// line (with the failure under it), the live progress of the backup being
// taken, or the progress of its download; then the "Auto" pill, Restore and
// Download (or cancel the download) for a completed backup, and Delete.
class DBBackupRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> restore;
        std::function<void()> download;
        std::function<void()> cancelDownload;
        std::function<void()> remove;
    };

    DBBackupRow(Actions actions, QWidget* parent = nullptr);

    // Shows the backup with its progress event and download, when there are.
    void setBackup(const DBBackup& b, const std::optional<DBProgress>& p, const std::optional<DBDownloadState>& d);

    const DBBackup& backup() const { return m_backup; }
    QString nameText() const;
    // The texts of the line under the name, in order (for the details line
    // every part; for a progress or download view its labels).
    QStringList lineTexts() const;
    GhostButton* restoreButton() const { return m_restore; }
    GhostButton* downloadButton() const { return m_download; }
    GhostButton* cancelButton() const { return m_cancel; }
    QToolButton* deleteButton() const { return m_delete; }
    bool hasAutoPill() const { return m_auto != nullptr; }
    // What the line shows: "details", "progress" or "download".
    QString lineKind() const { return m_lineKind; }
    QWidget* lineView() const { return m_line; }

private:
    QWidget* detailsLine(const DBBackup& b, const std::optional<DBProgress>& p);
    QWidget* progressView(const DBProgress& p);
    QWidget* downloadView(const DBDownloadState& d);
    void rebuildActions(const DBBackup& b, bool downloading);

    Actions m_actions;
    DBBackup m_backup;
    QWidget* m_tile;
    QLabel* m_name;
    QVBoxLayout* m_text;
    QWidget* m_line = nullptr;
    QString m_lineKind;
    // The parts of the progress view, updated in place while events arrive
    // (a stream can send many thousands; a view per event would pile up).
    struct ProgressParts {
        QPointer<QLabel> phase;
        QPointer<QLabel> amount;
        QPointer<DBBar> bar;
        QPointer<QLabel> detail;
    } m_progress;
    QHBoxLayout* m_actionsRow;
    QWidget* m_actionsBox = nullptr;
    QString m_actionsShape;
    QWidget* m_auto = nullptr;
    GhostButton* m_restore = nullptr;
    GhostButton* m_download = nullptr;
    GhostButton* m_cancel = nullptr;
    QToolButton* m_delete = nullptr;
};
