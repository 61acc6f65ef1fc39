/*
 * Puts questions and notices to the user and hands the answer back through callbacks, so no caller
 * waits in a nested event loop. The static calls go to the installed confirmer, or to a dialog one
 * when none is installed. The dialog one builds a message box per call and answers when it
 * finishes. The manual one queues each request until answer() or dismiss() takes the oldest. Both
 * hold the context weakly and drop the callback once it is gone.
 */
#include "kit/Confirmer.h"

#include "kit/ShownText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box holds the slices of its texts, as every kit text holder does:
// a title or message that names something of megabytes is laid out, wrapped
// and read aloud at the cost of a short one.
void setConfirmerTexts(QMessageBox* box, const QString& title, const QString& message)
{
    const QString heldTitle = ShownText::held(title);
    box->setWindowTitle(heldTitle);
    box->setText(heldTitle);
    box->setInformativeText(ShownText::held(message));
}

// A button's label from a caller's text: held, and "&" shown as written.
QString confirmerButtonText(const QString& text) { return ShownText::held(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

void plainMessageTexts(QMessageBox* box)
{
    box->setTextFormat(Qt::PlainText);
    // The labels are found as they exist now, so one the box makes later would keep its own
    // format.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

namespace {

class DialogConfirmer : public Confirmer {
public:
    void ask(QWidget* parent, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
             std::function<void()> onCancel) override
    {
        auto* box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(QMessageBox::NoIcon);
        setConfirmerTexts(box, c.title, c.message);
        plainMessageTexts(box);
        QPushButton* yes =
            box->addButton(confirmerButtonText(c.confirm), c.destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
        QPushButton* no = box->addButton(confirmerButtonText(c.cancel), QMessageBox::RejectRole);
        // Return takes the named button, unless it destroys something.
        box->setDefaultButton(c.destructive ? no : yes);
        // Escape and closing the window count as a click on this button, so both end in onCancel.
        box->setEscapeButton(no);
        // Losing the context doesn't close the box: it stays open, and its answer then runs
        // nothing.
        QPointer<QObject> ctx(context);
        QObject::connect(box, &QMessageBox::finished, box, [box, yes, ctx, onConfirm, onCancel] {
            if (!ctx)
                return;
            // The button itself is compared because finished() carries no standard button code for
            // buttons added with a text of their own.
            if (box->clickedButton() == yes) {
                if (onConfirm)
                    onConfirm();
            } else if (onCancel) {
                onCancel();
            }
        });
        box->open();
    }

    void tell(QWidget* parent, const Acknowledgement& a, QObject* context, std::function<void()> onOk) override
    {
        auto* box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(QMessageBox::NoIcon);
        setConfirmerTexts(box, a.title, a.message);
        plainMessageTexts(box);
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        // The only button is also the escape button, so onOk runs however the box is closed.
        box->setEscapeButton(ok);
        QPointer<QObject> ctx(context);
        QObject::connect(box, &QMessageBox::finished, box, [ctx, onOk] {
            if (ctx && onOk)
                onOk();
        });
        box->open();
    }
};

Confirmer*& installedConfirmer()
{
    static Confirmer* c = nullptr;
    return c;
}

} // namespace

Confirmer* Confirmer::current()
{
    static DialogConfirmer dialogs;
    Confirmer* c = installedConfirmer();
    // The installed pointer isn't owned: whoever installs a confirmer keeps it alive until
    // another, or nullptr, replaces it.
    return c ? c : &dialogs;
}

void Confirmer::install(Confirmer* confirmer) { installedConfirmer() = confirmer; }

void Confirmer::confirm(QWidget* parent, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
                        std::function<void()> onCancel)
{
    current()->ask(parent, c, context, std::move(onConfirm), std::move(onCancel));
}

void Confirmer::acknowledge(QWidget* parent, const Acknowledgement& a, QObject* context, std::function<void()> onOk)
{
    current()->tell(parent, a, context, std::move(onOk));
}

void ManualConfirmer::tell(QWidget*, const Acknowledgement& a, QObject* context, std::function<void()> onOk)
{
    m_told.append(a);
    m_openTold.append({a, context, std::move(onOk)});
}

bool ManualConfirmer::dismiss()
{
    if (m_openTold.isEmpty())
        return false;
    // Taken off the queue before its callback runs, so a callback that tells something new adds to
    // a list that no longer holds this entry.
    Told t = m_openTold.takeFirst();
    if (t.context && t.onOk)
        t.onOk();
    return true;
}

void ManualConfirmer::ask(QWidget*, const Confirmation& c, QObject* context, std::function<void()> onConfirm,
                          std::function<void()> onCancel)
{
    // The record keeps a question after it is answered, while the open list loses it: after two
    // questions and one answer, asked() has two entries and openCount() is 1.
    m_all.append(c);
    m_open.append({c, context, std::move(onConfirm), std::move(onCancel)});
}

bool ManualConfirmer::answer(bool confirmed)
{
    if (m_open.isEmpty())
        return false;
    Asked a = m_open.takeFirst();
    // A question whose context is gone is still used up and reported as answered, though neither
    // callback runs.
    if (!a.context)
        return true;
    if (confirmed && a.onConfirm)
        a.onConfirm();
    else if (!confirmed && a.onCancel)
        a.onCancel();
    return true;
}

QList<Confirmation> ManualConfirmer::asked() const { return m_all; }
