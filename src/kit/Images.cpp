#include "Images.h"

#include <QRegularExpression>

// The pictures are linked in from a static library: make sure the linker
// keeps them and they are registered before the first lookup.
static void registerImageResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    (void)done;
}

QPixmap Images::bundled(const QString& name)
{
    registerImageResources();
    // Only plain names: nothing that could step outside the image folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
    if (!plain.match(name).hasMatch())
        return QPixmap();
    QPixmap pm;
    if (!pm.load(QStringLiteral(":/images/%1.png").arg(name), "PNG"))
        return QPixmap();
    return pm;
}
