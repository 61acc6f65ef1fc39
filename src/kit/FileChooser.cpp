/*
 * Gets a save path from the user or from a script, through one interface whose current
 * implementation can be swapped. askSave() wraps that choice in a function a model can keep, and
 * the chooser is looked up when the function is called, not when it is made. An empty path means
 * the user cancelled.
 */
#include "kit/FileChooser.h"

#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QWidget>

namespace {
FileChooser*& installedChooser()
{
    static FileChooser* c = nullptr;
    return c;
}
} // namespace

FileChooser* FileChooser::current()
{
    static DialogFileChooser desktop;
    FileChooser* c = installedChooser();
    return c ? c : &desktop;
}

void FileChooser::install(FileChooser* chooser) { installedChooser() = chooser; }

FileChooser::AskSave FileChooser::askSave(QObject* context)
{
    // The function may outlive its context; called after that, it returns without running `done`.
    return [context = QPointer<QObject>(context)](const QString& suggestedName,
                                                   std::function<void(const QString& path)> done) {
        if (!context)
            return;
        SaveRequest request;
        request.suggestedName = suggestedName;
        current()->chooseSave(request, context, std::move(done));
    };
}

void DialogFileChooser::chooseSave(const SaveRequest& request, QObject* context,
                                   std::function<void(const QString& path)> done)
{
    QWidget* parent = qobject_cast<QWidget*>(context);
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!request.contentType.isEmpty()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForName(request.contentType);
        // A type the MIME database doesn't know sets no filter and leaves every file on offer. For
        // "application/pdf", a typed "report" comes back as "report.pdf".
        if (mime.isValid()) {
            dialog->setMimeTypeFilters({mime.name()});
            if (!mime.preferredSuffix().isEmpty())
                dialog->setDefaultSuffix(mime.preferredSuffix());
        }
    }
    dialog->selectFile(request.suggestedName);

    // One answer only: a selection, or a cancel.
    auto answered = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    // Each connection below gets its own copy of this lambda, so the flag is shared through a
    // pointer for one answer to silence the other.
    auto answer = [guard, answered, done = std::move(done)](const QString& path) {
        if (*answered || !guard)
            return;
        *answered = true;
        done(path);
    };
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, answer);
    QObject::connect(dialog, &QDialog::rejected, dialog, [answer] { answer(QString()); });
    // Without a parent widget nothing else would take the dialog down with its context.
    if (context && !parent)
        QObject::connect(context, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->open();
}

void ScriptedFileChooser::chooseSave(const SaveRequest& request, QObject* context,
                                     std::function<void(const QString& path)> done)
{
    m_requests.append(request);
    // The answer comes before this call returns, and the same path serves later requests until it
    // is changed.
    if (context)
        done(m_path);
}
