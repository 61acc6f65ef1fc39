#pragma once

#include "core/API.h"
#include "core/records/database/DBProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class SseConnection;

// The live progress of one backup the server is taking: the app's one
// event-stream reader (SseConnection) in its one-shot mode, reading each
// "data:" line on its own, with the raw requests' 60 s idle time-out. Only a reply with
// status exactly 200 is read, and a refusal posts no session-ended
// notification. Each line that decodes is one progress event (lines of other
// fields, comments, blank lines and lines that do not decode are skipped).
// The stream ends at the first final event ("completed" or "failed"), which
// it reports with ended(true); any other end (address refused, transport
// failure, another status, the body over or broken) is ended(false), on a
// later turn. There is no reopening.
//
// Events coalesce: of the events read in one turn of the event loop only the
// latest is reported, on the next turn (a server may send hundreds of
// thousands; only the newest state matters, and at most one waits). The
// final event is reported at once, replacing any that waits.
//
// cancel() (or deleting the stream) closes it silently: nothing more is
// reported. The stream belongs to its parent.
class DBProgressStream : public QObject {
    Q_OBJECT
public:
    DBProgressStream(const API& api, const ApiPath& path, QObject* parent);

    // Opens the stream (once).
    void start();
    // Closes it without a report.
    void cancel();

    bool isOpen() const { return m_started && !m_over; }

signals:
    void progress(const DBProgress& event);
    void ended(bool final);

private:
    void finish(bool final);
    void flush(); // reports the event that waits, if any

    SseConnection* m_stream;
    bool m_started = false;
    bool m_over = false;
    std::optional<DBProgress> m_pending; // the latest event not yet reported
    bool m_flushQueued = false;
};
