#pragma once

#include <QWidget>

class ErrorBanner;
class GhostButton;

// What the Projects pane shows in place of the canvas when no workspace is
// selected because the list of workspaces could not be read: the error (as
// plain text) and a button that reads the list again.
class WorkspaceListFailure : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 420; // the width of the error and its button

    explicit WorkspaceListFailure(QWidget* parent = nullptr);

    void setError(const QString& text);
    QString error() const;
    // Greys the button out while a new read runs.
    void setBusy(bool busy);

    ErrorBanner* banner() const { return m_banner; }
    GhostButton* retryButton() const { return m_retry; }

signals:
    void retry();

private:
    ErrorBanner* m_banner;
    GhostButton* m_retry;
};
