#pragma once

#include <QWidget>

class GhostButton;
class Label;
class Spinner;

// The band along the top of the canvas: the workspace's name and counts, a
// spinner while a list loads, the last list error and the refresh button.
class CanvasHeader : public QWidget {
    Q_OBJECT
public:
    explicit CanvasHeader(const QString& workspaceName, QWidget* parent = nullptr);

    // `error` empty: none shown.
    void setState(qsizetype services, qsizetype databases, bool loading, const QString& error);

    static QString countsText(qsizetype services, qsizetype databases);

    // The workspace's name (a rename that keeps the slug keeps the header).
    void setTitle(const QString& workspaceName);
    QString title() const;
    QString counts() const;
    QString errorText() const;  // "" when none is shown
    bool spinnerShown() const;
    GhostButton* refreshButton() const { return m_refresh; }

signals:
    void refreshRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    Label* m_name;
    Label* m_counts;
    Spinner* m_spinner;
    Label* m_error;
    GhostButton* m_refresh;
};
