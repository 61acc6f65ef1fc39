#pragma once

#include "kit/frames/RoundedFrame.h"

class PGButton;

// The pane's one failure display: "Monitoring data could not be loaded."
// with a "Retry" button, on a faint red panel (the kit's rounded frame).
class MonitoringErrorBox : public RoundedFrame {
    Q_OBJECT
public:
    explicit MonitoringErrorBox(QWidget* parent = nullptr);

    static QString text() { return QStringLiteral("Monitoring data could not be loaded."); }
    PGButton* retry() const { return m_retry; }

signals:
    void retryRequested();

private:
    PGButton* m_retry;
};
