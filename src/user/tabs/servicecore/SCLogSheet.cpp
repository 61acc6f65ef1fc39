/*
 * A window-modal sheet that shows either a spinner or a log text, switched by setState().
 */
#include "user/tabs/servicecore/SCLogSheet.h"

#include "kit/controls/GhostButton.h"
#include "kit/feedback/LogBox.h"
#include "user/tabs/servicecore/SCSpinner.h"

SCLogSheet::SCLogSheet(QWidget* parent) : PGSheet(QString(), std::nullopt, Width, parent)
{
    // The sheet deletes itself on closing, so create it with new and don't keep a plain pointer
    // past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    m_spinner = new SCSpinner(QStringLiteral("Loading…"), this);
    addContent(m_spinner);
    m_box = new LogBox(QString(), this);
    m_box->setFixedHeight(LogHeight);
    addContent(m_box);
    // Escape and the window's close take the same path: the sheet closes.
    m_close = new GhostButton(QStringLiteral("Close"), this);
    connect(m_close, &QAbstractButton::clicked, this, [this] { QDialog::reject(); });
    addFooter(m_close);
    setCancelButton(m_close);
    // Starts out loading, once the widgets setState() touches exist.
    setState(QString(), QString(), true);
}

QAbstractButton* SCLogSheet::closeButton() const { return m_close; }

void SCLogSheet::setState(const QString& title, const QString& text, bool loading)
{
    m_titleText = title;
    setTitle(title);
    m_text = text;
    m_loading = loading;
    m_spinner->setVisible(loading);
    m_box->setVisible(!loading);
    // While loading the box is emptied, so no earlier log lingers, but m_text keeps the text
    // passed in.
    m_box->setText(loading ? QString() : text);
}
