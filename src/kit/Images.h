#pragma once

#include <QPixmap>
#include <QString>

// Pictures packaged with the app (the wordmark and the mark).
class Images {
public:
    // The packaged PNG called `name` ("wordmark-white", "mark-white"): first
    // among the app's built-in resources, then as "Resources/<name>.png" in
    // the executable's folder or one of the five folders above it. A null
    // pixmap when there is none or it does not decode.
    static QPixmap bundled(const QString& name);

    // The folder walk alone, starting at `folder`: "Resources/<name>.png" in
    // it or in one of the five folders above it (six folders in all). A file
    // that does not decode counts as missing.
    static QPixmap fromResourceFolders(const QString& name, const QString& folder);

    // How many folders the walk tries: the start and the five above it.
    static constexpr int foldersTried = 6;
};
