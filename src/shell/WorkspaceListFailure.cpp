/*
 * Centres an error banner and a retry button in the free space and reports the button's click as
 * retry(). It reads nothing itself: the owner sets the error, starts the new read on retry() and
 * brackets it with setBusy().
 */
#include "shell/WorkspaceListFailure.h"

#include "kit/controls/GhostButton.h"
#include "kit/feedback/ErrorBanner.h"

#include <QVBoxLayout>

WorkspaceListFailure::WorkspaceListFailure(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one after the box share the spare height, which keeps the box in
    // the vertical middle.
    outer->addStretch(1);
    auto* box = new QWidget(this);
    // A fixed width: the wrapped error text would otherwise take the
    // narrow width it asks for.
    box->setFixedWidth(maxWidth);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_banner = new ErrorBanner(QString(), box);
    col->addWidget(m_banner);
    m_retry = new GhostButton(QStringLiteral("Try again"), box);
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_retry, &QAbstractButton::clicked, this, &WorkspaceListFailure::retry);
}

void WorkspaceListFailure::setError(const QString& text) { m_banner->setText(text); }

QString WorkspaceListFailure::error() const { return m_banner->text(); }

// A disabled button emits no clicked(), so retry() cannot be sent from it until setBusy(false).
void WorkspaceListFailure::setBusy(bool busy) { m_retry->setEnabled(!busy); }
