#pragma once

#include <QPixmap>
#include <QString>

// Pictures packaged with the app (the wordmark and the mark).
class Images {
public:
    // The packaged PNG called `name` ("wordmark-white", "mark-white"); a null
    // pixmap when there is none or it does not decode.
    static QPixmap bundled(const QString& name);
};
