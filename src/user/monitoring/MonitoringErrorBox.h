#pragma once

#include <QWidget>

class PGButton;

// The pane's one failure display: "Monitoring data could not be loaded."
// with a "Retry" button, on a faint red panel.
class MonitoringErrorBox : public QWidget {
    Q_OBJECT
public:
    explicit MonitoringErrorBox(QWidget* parent = nullptr);

    static QString text() { return QStringLiteral("Monitoring data could not be loaded."); }
    PGButton* retry() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PGButton* m_retry;
};
