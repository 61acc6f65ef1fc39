/*
 * Joins the save dialog to the file writer: the chosen path comes back in a callback, which writes
 * the bytes and reports the outcome through the handler.
 */
#include "kit/PGSave.h"

#include "kit/FileChooser.h"

void PG::save(const QByteArray& bytes, const QString& name, const QString& contentType, QObject* owner,
              std::function<void(const Result<bool>&)> handler, FileAccess access)
{
    FileChooser::current()->chooseSave({safeFileName(name), contentType}, owner,
                                       [bytes, access, handler = std::move(handler)](const QString& path) {
                                           // The dialog reports a cancel as an empty path, which
                                           // is passed on as an ordinary result, not an error.
                                           if (path.isEmpty()) {
                                               handler(false);
                                               return;
                                           }
                                           handler(writeFile(path, bytes, access));
                                       });
}
