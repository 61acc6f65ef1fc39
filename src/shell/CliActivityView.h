#pragma once

#include "core/Decode.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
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
    // One request of the command-line tool.
    struct Entry {
        QString id;
        QString method;
        QString path;
        std::optional<QString> action;
        qint64 statusCode = 0;
        QString createdAt;

        static Entry read(const dec::Obj& o)
        {
            return {o.req<QString>("id"),          o.req<QString>("method"),
                    o.req<QString>("path"),        o.opt<QString>("action"),
                    o.req<qint64>("statusCode"),   o.req<QString>("createdAt")};
        }
        bool operator==(const Entry&) const = default;
    };

    // The reply of the seed request.
    struct Seed {
        QList<Entry> logs;
        static Seed read(const dec::Obj& o) { return {o.req<QList<Entry>>("logs")}; }
    };

    // One event of the stream; every field is optional.
    struct Event {
        std::optional<QString> type;
        std::optional<QString> id;
        std::optional<QString> method;
        std::optional<QString> path;
        std::optional<QString> action;
        std::optional<qint64> statusCode;
        std::optional<QString> createdAt;

        static Event read(const dec::Obj& o)
        {
            return {o.opt<QString>("type"),   o.opt<QString>("id"),         o.opt<QString>("method"),
                    o.opt<QString>("path"),   o.opt<QString>("action"),     o.opt<qint64>("statusCode"),
                    o.opt<QString>("createdAt")};
        }
    };

    static constexpr int MaxItems = 8;
    static constexpr int RedrawMs = 15000;
    static QString seedPath();   // "/audit?source=cli&limit=8"
    static QString streamPath(); // "/events/activity"

    explicit CliActivityView(Session* session, QWidget* parent = nullptr);
    ~CliActivityView() override;

    const QList<Entry>& items() const { return m_items; }
    bool isLive() const { return m_live; }
    const std::optional<QString>& fresh() const { return m_fresh; }

    // Puts an entry from the stream at the top, unless one with its id is held.
    void push(const Entry& entry);

    // The entry an event block stands for: type "activity" with id, method,
    // path and createdAt; status 0 when absent. None for anything else.
    static std::optional<Entry> entryFromEvent(const QByteArray& json);

    static QColor tone(const QString& method);
    static QString methodText(const QString& method); // "DEL" for "DELETE"
    static QString label(const Entry& entry);
    static QString ago(const QString& createdAt, const QDateTime& now);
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
    QLabel* m_liveText = nullptr;
    QWidget* m_liveMark = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_list = nullptr;
};
