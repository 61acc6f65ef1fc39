#pragma once

#include "core/database/DBBackupsModel.h"
#include "core/records/database/DBBackup.h"
#include "core/records/database/DBProgress.h"
#include "kit/PaintedRows.h"

#include <functional>
#include <optional>

class QPainter;

// One backup of the Backups tab, as DBBackupRows paints it: the status tile,
// the name, then the details line (with the failure under it), the live
// progress of the backup being taken, or the progress of its download; then
// the "Auto" pill, Restore and Download (or cancel the download) for a
// completed backup, and Delete. A new progress event changes the texts and
// the bar the row paints; nothing is built per event.
class DBBackupRow {
public:
    struct Actions {
        std::function<void()> restore;
        std::function<void()> download;
        std::function<void()> cancelDownload;
        std::function<void()> remove;
    };
    enum class Button { Restore, Download, Cancel, Delete };

    explicit DBBackupRow(Actions actions = {});

    // Shows the backup with its progress event and download, when there are.
    void setBackup(const DBBackup& b, const std::optional<DBProgress>& p, const std::optional<DBDownloadState>& d);

    const DBBackup& backup() const { return m_backup; }
    QString nameText() const;
    // What assistive technology calls the row: the whole name.
    QString accessibleName() const;
    // The texts of the line under the name, in order (for the details line
    // every part; for a progress or download view its labels).
    QStringList lineTexts() const;
    bool hasAutoPill() const { return m_auto; }
    // What the line shows: "details", "progress" or "download".
    QString lineKind() const { return m_lineKind; }
    // The buttons shown, in order, and what assistive technology calls them.
    QList<Button> buttons() const;
    bool hasButton(Button b) const { return buttons().contains(b); }
    static QString buttonName(Button b);
    // Runs a button's action (nothing when the row does not show it).
    void press(Button b) const;
    // What decides the row's height and parts: a change of it lays the list
    // out again, any other change repaints the row alone.
    QString shape() const;

    // What alone decides the row's height at a width, as a small key: rows
    // of one key are of one height (none for a row with a failure, whose
    // wrapped text decides it).
    std::optional<quint32> heightKey() const;

    // Painting, for a row `width` wide.
    int height(int width) const;
    void paint(QPainter& p, const QRect& rect, qreal dpr) const;
    QList<PaintedRows::Part> parts(int width) const;

private:
    struct Geometry;
    Geometry geometry(int width) const;

    Actions m_actions;
    DBBackup m_backup;
    // The name and the details line's date and size, made when first shown
    // (a list of thousands makes those of the rows in view only).
    void makeTexts() const;
    mutable bool m_textsMade = false;
    mutable QString m_name;
    QString m_tip;
    QString m_lineKind;
    bool m_auto = false;
    bool m_completed = false;
    bool m_downloading = false;
    // The details line.
    mutable QString m_stamp, m_size;
    QString m_status;
    std::optional<QString> m_offsiteError; // "• off-site copy failed" and its tooltip
    std::optional<QString> m_error;        // the failure under the line
    // The progress or download view.
    QString m_phase, m_amount;
    std::optional<double> m_fraction;
    std::optional<QString> m_detail;
};
