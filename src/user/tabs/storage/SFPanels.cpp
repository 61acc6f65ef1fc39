/*
 * Asks the user for files to upload, through a replaceable opener, and hands the answer to a
 * callback.
 */
#include "user/tabs/storage/SFPanels.h"

#include <QFileDialog>
#include <QPointer>

namespace SFPanels {

namespace {
OpenFn& installed()
{
    // Built on first use, so installing works even during another file's static initialisation.
    static OpenFn fn;
    return fn;
}
} // namespace

void installOpen(OpenFn fn) { installed() = std::move(fn); }

void open(QWidget* parent, QObject* context, std::function<void(const QStringList&)> done)
{
    if (installed())
        return installed()(parent, context, std::move(done));
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Upload"));
    QPointer<QObject> ctx(context);
    // The dialog is still alive while its finished signal runs, so the selection can be read; a
    // context that died meanwhile gets no answer.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, ctx, done](int result) {
        if (!ctx)
            return;
        done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

} // namespace SFPanels
