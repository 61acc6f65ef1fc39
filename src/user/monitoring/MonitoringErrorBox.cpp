/*
 * Shows a fixed error text between an icon and a button on one row, and leaves the loading itself
 * to whoever listens for the retry signal.
 */
#include "user/monitoring/MonitoringErrorBox.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"

#include <QHBoxLayout>

MonitoringErrorBox::MonitoringErrorBox(QWidget* parent)
    : RoundedFrame(8, Theme::alpha(Theme::bad(), 0.06), Theme::alpha(Theme::bad(), 0.2), parent),
      m_retry(new PGButton(QStringLiteral("Retry"), PGButton::Kind::Quiet, this))
{
    setObjectName(QStringLiteral("monitoringError"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* icon = new Label(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.circle"), Theme::bad(), 14, devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(Label::plain(text(), PGFont::system(12), Theme::text(), this));
    // The stretch pushes the button to the right edge and keeps the text beside the icon.
    row->addStretch(1);
    // Passed straight on, so each click gives one retryRequested.
    connect(m_retry, &QAbstractButton::clicked, this, &MonitoringErrorBox::retryRequested);
    row->addWidget(m_retry);
}

