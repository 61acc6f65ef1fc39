#pragma once

#include "core/records/database/DBBackup.h"
#include "core/records/database/DBCopies.h"
#include "core/records/database/DBProgress.h"

#include <QString>

#include <optional>

class APIError;

// The texts of the Backups tab's rows: a backup's name and size, the live
// progress of a backup being taken, the progress of a download, the
// confirmations, and the labels of copy jobs. Figures go through printf
// rules; no double reaches an integer unchecked.
namespace DBBackupText {

// The backup's file name, else its id; a name of more than 30 user-perceived
// characters shows as its first 12, "..." and its last 4. Line breaks show as
// spaces, so the name keeps to one line.
QString displayName(const DBBackup& b);

// "%.2f MB" of the size in bytes (absent counts as 0).
QString sizeMB(std::optional<double> bytes);
// "%.1f" of bytes / 1,048,576 (absent counts as 0), without a unit.
QString mb1(std::optional<double> bytes);

// The whole-number part of a percentage followed by "%"; "—%" for a value
// that is not a finite number within the range of whole numbers.
QString wholePercent(double percent);

// "Dumping database", "Encrypting & uploading", else "Verifying".
QString phaseLabel(const QString& phase);
// The amount beside the phase: the whole percent, else the dumped megabytes.
QString progressAmount(const DBProgress& p);
// The bar's fraction: percent / 100, none without a percent.
std::optional<double> progressFraction(const DBProgress& p);
// The third line of an "uploading" event ("5.0 / 10.0 MB processed · 1.0 MB
// uploaded"); none for every other phase.
std::optional<QString> uploadDetail(const DBProgress& p);

// The amount of a running download: the whole percent of fraction x 100,
// else the megabytes received.
QString downloadAmount(std::optional<double> fraction, qint64 bytes);

// The line a failed download leaves (see Download for the errors):
//   - a refused reply: its non-empty text "message"; else, for a 401, "Your
//     session has ended. Sign in again." (nobody is signed out); else
//     "Download failed (<status>)." (also for a redirect, never followed);
//   - the file cannot be written or committed: "Could not save the file.";
//   - a cancellation: "Download cancelled."; other failures: their text.
QString downloadFailure(const APIError& error);

// The delete confirmation's message: the file name (or "The backup") + " is
// deleted. This cannot be undone."
QString deleteMessage(const DBBackup& b);

// The file name a download suggests: the last component (after the last "/"
// or "\") of the backup's file name; when that is empty, "." or "..", or
// holds a control character, "backup-<id>.sql" with the id reduced the same
// way, and "backup.sql" when the id fails too. The result is one safe name.
QString suggestedFileName(const DBBackup& b);
// The last component of a path the way suggestedFileName takes it; none when
// it is empty, "." or "..", or holds a control or format character.
std::optional<QString> safeComponent(const QString& text);

// Copy jobs: the label of a phase ("Creating the new database", "Copying
// data", "Anonymising", "Verifying", else "Working") and of a kind ("Clone",
// "Point in time", else "Restore").
QString copyPhase(const std::optional<QString>& phase);
QString copyKind(const std::optional<QString>& kind);

} // namespace DBBackupText
