#pragma once

#include "core/records/serviceops/SOLogLine.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/serviceops/SOAnsi.h"
#include "user/tabs/serviceops/SOHistoryLines.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class GhostButton;
class PGSegmented;
class PGSelect;
class PrimaryButton;
class QAbstractButton;
class Label;
class QLineEdit;
class QStackedLayout;
class RequestScope;
class Session;
class SOHistoryView;
class SseConnection;
class StatusLine;

// The stored log history of a service: a server-side search by text or
// regular expression, time range and stream, newest first, paged towards
// older lines and saved as text; and the live tail, which follows new lines
// over server-sent events (at most 2000 shown) with pause and resume.
class SOLogHistory : public QWidget {
    Q_OBJECT
public:
    struct More {
        std::optional<QString> nextTo;
        bool partial = false;
    };

    SOLogHistory(const TabContext& ctx, Session* session, QWidget* parent = nullptr);
    ~SOLogHistory() override;

    // Whether a line passes the stream filter and the query (regex: a
    // case-insensitive regular expression, an invalid one lets nothing pass;
    // otherwise a case-insensitive substring).
    static bool matches(const SOLogLine& line, const QString& stream, const QString& applied, bool regex);
    // The query items of a search, in the server's order.
    static QList<QPair<QString, QString>> searchItems(const QString& applied, bool regex, const QString& range,
                                                      const std::optional<QString>& to, const QString& stream);

    // State.
    const std::optional<SOHistoryStatus>& status() const { return m_status; }
    bool ready() const;
    const SOHistoryLines& lines() const { return m_lines; }
    const std::optional<More>& more() const { return m_more; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> err() const { return m_err; }
    bool isLive() const { return m_live; }
    bool isPaused() const { return m_lines.isPaused(); }
    std::optional<bool> liveOpen() const { return m_liveOpen; }
    QString range() const { return m_range; }
    QString applied() const { return m_applied; }
    bool regex() const { return m_regex; }
    QString stream() const { return m_stream; }
    QString summary() const;

    // What the user does.
    void submit(const QString& q); // Return in the search field
    void setRegex(bool on);
    void setRange(const QString& range);
    void setStream(const QString& stream);
    void goLive();
    void stopLive();
    void togglePause();
    void loadOlder();
    void save();

    // What the view shows: "spinner", "unavailable" or "content".
    QString shown() const;
    QString pauseTitle() const { return m_lines.pauseTitle(); }
    QString unavailableText() const;
    SOHistoryView* view() const { return m_view; }
    QAbstractButton* pagingButton() const { return m_paging; }
    QLineEdit* searchField() const { return m_q; }

signals:
    void statusLoaded();
    void searched();
    void tailChanged();

private:
    void loadStatus();
    void restart();
    void run(const std::optional<QString>& to, bool paging);
    void follow();
    void stopTail();
    void onEvent(const QByteArray& data);
    void flush();
    void refresh();

    TabContext m_ctx;
    Session* m_session;
    std::optional<SOHistoryStatus> m_status;
    QString m_range = QStringLiteral("1h");
    QString m_applied;
    bool m_regex = false;
    QString m_stream;
    SOHistoryLines m_lines;
    std::optional<More> m_more;
    bool m_loading = false;
    int m_inFlight = 0;
    std::optional<QString> m_err;
    bool m_live = false;
    std::optional<bool> m_liveOpen;
    bool m_liveEnded = false;
    QString m_key;
    SOAnsi::Highlighter m_filter;
    qsizetype m_pendingTop = 0;
    bool m_flushQueued = false;

    RequestScope* m_keyScope;
    RequestScope* m_pageScope;
    QPointer<SseConnection> m_tail;

    QStackedLayout* m_stack;
    QWidget* m_spinner;
    QWidget* m_unavailable;
    Label* m_unavailableText;
    QWidget* m_content;
    StatusLine* m_errLine;
    QLineEdit* m_q;
    QAbstractButton* m_regexButton;
    PGSegmented* m_ranges;
    PGSelect* m_streams;
    GhostButton* m_goLive;
    PrimaryButton* m_liveButton;
    GhostButton* m_pause;
    GhostButton* m_save;
    Label* m_summary;
    Label* m_errors;
    Label* m_collecting;
    Label* m_kept;
    SOHistoryView* m_view;
    QAbstractButton* m_paging;
};
