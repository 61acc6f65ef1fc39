#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Saving text where the user chooses.
namespace SOFile {
// Reduces a proposed file name (made from server data) to one safe name: path
// separators become "-", control characters are dropped, leading dots and
// surrounding blanks go, the length is capped; "." / ".." / nothing left
// gives `fallback`.
QString safeName(const QString& proposed, const QString& fallback = QStringLiteral("logs.txt"));

// Asks for a place through the FileChooser (the proposed name made safe,
// `contentType` the only type offered) and writes `text` there as UTF-8,
// atomically (QSaveFile). `done(true)` after a write that committed; false when
// the user cancelled or the write failed. Nothing is shown either way.
void save(const QString& text, const QString& name, const QString& contentType, QObject* context,
          std::function<void(bool)> done = {});

// Writes `text` as UTF-8 to `path` atomically; false when it failed (an
// existing file is then left as it was).
bool writeText(const QString& path, const QString& text);
} // namespace SOFile
