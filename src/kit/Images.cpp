#include "kit/Images.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

namespace {
// Only plain names: nothing that could step outside the image folders.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*$"));
    return plain.match(name).hasMatch();
}

QPixmap loadPng(const QString& path)
{
    QPixmap pm;
    if (!pm.load(path, "PNG"))
        return QPixmap();
    return pm;
}
} // namespace

QPixmap Images::bundled(const QString& name)
{
    registerImageResources();
    if (!isPlainName(name))
        return QPixmap();
    if (QPixmap pm = loadPng(QStringLiteral(":/images/%1.png").arg(name)); !pm.isNull())
        return pm;
    // Beside a development build: a "Resources" folder next to the program
    // or a few folders up.
    if (!QCoreApplication::instance())
        return QPixmap();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (exeDir.isEmpty())
        return QPixmap();
    return fromResourceFolders(name, exeDir);
}

QPixmap Images::fromResourceFolders(const QString& name, const QString& folder)
{
    if (!isPlainName(name) || folder.isEmpty())
        return QPixmap();
    QDir dir(QFileInfo(folder).absoluteFilePath());
    for (int i = 0; i < foldersTried; ++i) {
        const QString path = dir.filePath(QStringLiteral("Resources/%1.png").arg(name));
        if (QFileInfo(path).isFile()) {
            if (QPixmap pm = loadPng(path); !pm.isNull())
                return pm;
        }
        if (!dir.cdUp())
            break; // the root has no parent
    }
    return QPixmap();
}
