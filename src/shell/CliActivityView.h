#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/shell/CliActivity.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class Label;
class Session;
class SseConnection;

// The live list, at the bottom of the user sidebar, of the requests the
// user's command-line tool makes. It fills itself once from the audit log,
// then follows the activity stream, newest first, at most eight entries, and
// shows whether the stream is connected. It reconnects on its own and stops
// when it is destroyed.
class CliActivityView : public QWidget {
    Q_OBJECT
public:
    // The records live in core (core/records/shell/CliActivity.h).
    using Entry = CliActivityEntry;
    using Seed = CliActivitySeed;
    using Event = CliActivityEvent;

    static constexpr int MaxItems = 8;
    static constexpr int RedrawMs = 15000;
    static ApiPath seedPath();   // "/audit?source=cli&limit=8"
    static ApiPath streamPath(); // "/events/activity"

    explicit CliActivityView(Session* session, QWidget* parent = nullptr);
    ~CliActivityView() override;

    const QList<Entry>& items() const { return m_items; }
    bool isLive() const { return m_live; }
    const std::optional<QString>& fresh() const { return m_fresh; }
    // The painted rows (keyboard and assistive technology reach them there).
    QWidget* feedList() const { return m_list; }

    // Puts an entry from the stream at the top, unless one with its id is held.
    void push(const Entry& entry);

    // The entry an event block stands for: type "activity" with id, method,
    // path and createdAt; status 0 when absent. None for anything else.
    static std::optional<Entry> entryFromEvent(const QByteArray& json);

    static QColor tone(const QString& method);
    static QString methodText(const QString& method); // "DEL" for "DELETE"
    // The row's short form of the path (its last three meaningful parts),
    // worked out from the path's shown slice (Text::shownSlice, middle): an
    // ordinary path gives the same as from the whole.
    static QString label(const Entry& entry);
    static QString ago(const QString& createdAt, const QDateTime& now);
    // "METHOD path · status", from the slices of the method and the path.
    static QString tooltip(const Entry& entry);

signals:
    void itemsChanged();
    void liveChanged(bool live);

private:
    void seed();
    void setItems(QList<Entry> items);
    void setLive(bool live);
    void onBlock(const QByteArray& data);
    void refresh();
    void scheduleRedraw();

    QPointer<Session> m_session;
    SseConnection* m_stream = nullptr;
    QList<Entry> m_items;
    std::optional<QString> m_fresh;
    bool m_live = false;

    QWidget* m_liveDot = nullptr;
    Label* m_liveText = nullptr;
    QWidget* m_liveMark = nullptr;
    Label* m_empty = nullptr;
    QWidget* m_list = nullptr;
};
