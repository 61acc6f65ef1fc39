#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class ErrorBanner;
class Poller;
class GhostButton;
class Label;
class QScrollArea;
class QShortcut;
class QVBoxLayout;
class Spinner;

// The frame of a page: a title with an optional subtitle, a spinner while
// loading, "Updated <time ago>" after a load, a refresh button (also Ctrl+R
// anywhere inside the page), an error banner and the scrolling content.
// The page that uses it owns the state and sets it here.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // None hides the line; an empty text still takes its line.
    void setSubtitle(const std::optional<QString>& subtitle);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    // None removes the banner; an empty text still shows it.
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const { return m_error; }

    // The time of the last successful load; the "Updated" line is redrawn
    // every 15 seconds while it is set.
    void setLoadedAt(const std::optional<QDateTime>& loadedAt);
    std::optional<QDateTime> loadedAt() const { return m_loadedAt; }
    // The text of the "Updated" line ("" when hidden).
    QString updatedText() const;

    // Whether the page offers refreshing (the button and Ctrl+R). On by default.
    void setRefreshable(bool refreshable);
    bool isRefreshable() const { return m_refreshable; }

    // Takes ownership; the previous content is deleted once control returns
    // to the event loop.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    GhostButton* refreshButton() const { return m_refresh; }
    ErrorBanner* errorBanner() const { return m_banner; }
    Spinner* spinner() const { return m_spinner; }
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr int kUpdatedRedrawMs = 15000;

signals:
    void refreshRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redrawUpdated();

    bool m_loading = false;
    bool m_refreshable = true;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_loadedAt;
    Poller* m_redraw = nullptr; // redraws the "Updated" line

    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    Label* m_title;
    Label* m_subtitle;
    Spinner* m_spinner;
    Label* m_updated;
    GhostButton* m_refresh;
    QShortcut* m_shortcut;
    ErrorBanner* m_banner;
    QWidget* m_content = nullptr;
};
