/*
 * Turns a proposed name into a usable file name and writes text to a place picked by the user.
 * save() cleans the name, opens the chooser and leaves the rest to a callback, which calls
 * writeText() once there is a path.
 */
#include "user/tabs/serviceops/SOFile.h"

#include "core/PG.h"
#include "kit/FileChooser.h"

#include <QSaveFile>

// For example, "../a/b.txt" becomes "..-a-b.txt" and then, without its leading dots, "-a-b.txt".
QString SOFile::safeName(const QString& proposed, const QString& fallback)
{
    QString out;
    out.reserve(proposed.size());
    for (const QChar c : proposed) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('-'));
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                 || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            continue;
        else
            out.append(c);
    }
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // Removing dots can uncover blanks: ". x" is " x" at this point.
    out = out.trimmed();
    out = PG::fitFileName(out);
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return fallback;
    return out;
}

bool SOFile::writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // Catches both an error, reported as -1, and a short write.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void SOFile::save(const QString& text, const QString& name, const QString& contentType, QObject* context,
                  std::function<void(bool)> done)
{
    FileChooser::SaveRequest request;
    request.suggestedName = safeName(name);
    request.contentType = contentType;
    FileChooser::current()->chooseSave(request, context, [text, done](const QString& path) {
        // An empty path means that nothing was chosen, and no write is tried.
        const bool ok = !path.isEmpty() && writeText(path, text);
        if (done)
            done(ok);
    });
}
