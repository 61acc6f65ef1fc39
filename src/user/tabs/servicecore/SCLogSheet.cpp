#include "user/tabs/servicecore/SCLogSheet.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/feedback/LogBox.h"
#include "kit/controls/PGPlainButton.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/servicecore/SCSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SCLogSheet::SCLogSheet(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedSize(640, 460);
    setAutoFillBackground(true);
    Theme::setBackground(this, Theme::surface());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(m_title, Theme::text());
    head->addWidget(m_title, 1);
    m_close = new PGPlainButton(QString(), Theme::muted(), 12, QStringLiteral("xmark"), this);
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_close->setToolTip(plainTip(QStringLiteral("Close")));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject); // Escape takes the same path
    head->addWidget(m_close);
    col->addLayout(head);
    m_spinner = new SCSpinner(QStringLiteral("Loading…"), this);
    col->addWidget(m_spinner);
    m_box = new LogBox(QString(), this);
    col->addWidget(m_box, 1);
    col->addStretch(0);
    setState(QString(), QString(), true);
}

QString SCLogSheet::title() const { return m_title->text(); }

void SCLogSheet::setState(const QString& title, const QString& text, bool loading)
{
    m_title->setText(title);
    setWindowTitle(title);
    m_text = text;
    m_loading = loading;
    m_spinner->setVisible(loading);
    m_box->setVisible(!loading);
    m_box->setText(loading ? QString() : text);
}
