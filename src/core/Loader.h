#pragma once

#include "core/API.h"
#include "core/Call.h"
#include "core/Timers.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The observable part of a Loader, shared by every record type: the signals
// (templates cannot declare them) and the three fields that do not depend on
// the record. A frame such as Screen can bind to any loader through this.
//
// Fields are written only by Loader::load(); every assignment emits its own
// signal and then changed(), once per assignment.
class LoaderBase : public QObject {
    Q_OBJECT
public:
    explicit LoaderBase(QObject* parent = nullptr) : QObject(parent) {}

    QString error;                    // text of the last failure; empty after a success
    bool loading = false;             // true while a load runs
    std::optional<QDateTime> loadedAt; // when the last success was published

    bool hasError() const { return !error.isEmpty(); }

    // Stops every load in flight; each ends as a failure with the
    // cancellation text. Destroying the loader instead ends them silently.
    void cancel();

signals:
    void dataChanged();
    void errorChanged();
    void loadingChanged();
    void loadedAtChanged();
    void changed(); // after any of the four above

protected:
    void setLoading(bool v);
    void setError(const QString& v);
    void setLoadedAt(std::optional<QDateTime> v);
    void publishData() { emit dataChanged(); emit changed(); }
    void track(Call* call);

private:
    QList<QPointer<Call>> m_calls;
};

// The holder of one GET endpoint for the one view that owns it (make it a
// child of that view). load() reads the endpoint again each time and
// publishes the outcome: on success the record replaces `data` and the error
// is cleared; on failure the error text is set and the last record stays.
// No cache, no retry. A reply of API::AsideBytes or more is decoded off the
// main thread (API::decodeAside) and published afterwards. Overlapping loads
// both run; each publishes its own outcome, so `loading` drops when the
// first ends, except that a record never replaces one of a load started
// after it (a large reply still being decoded when a later load has been
// shown is dropped). A body that is the JSON literal null is a success
// without a record.
template <class T>
class Loader : public LoaderBase {
public:
    explicit Loader(QObject* parent = nullptr) : LoaderBase(parent) {}

    std::optional<T> data; // the record of the last successful load

    // `api` is copied: the token in force now is the one sent. `path` is
    // relative to the API base and may carry an escaped query. The request
    // belongs to this loader: destroying it aborts the request and nothing
    // is published. Returns the request (already tracked), for a caller that
    // wants its own handler after the reply has come (the record of a large
    // reply is published later: `published` runs once this load's outcome
    // has been published, or dropped as older than the one shown).
    Call* load(const API& api, const ApiPath& path, std::function<void()> published = {})
    {
        setLoading(true);
        const quint64 load = ++m_loadsSent;
        Call* call = api.send(path, QStringLiteral("GET"), std::nullopt, this);
        track(call);
        call->then(this, [this, path, load, published](const HttpResult& r) {
            API::decodeAside<std::optional<T>>(path, r, ErrorRule::Client, this,
                                               [this, load, published](Result<std::optional<T>> out) {
                                                   publish(load, std::move(out));
                                                   if (published)
                                                       published();
                                               });
        });
        return call;
    }

private:
    void publish(quint64 load, Result<std::optional<T>> out)
    {
        if (out.ok()) {
            if (load >= m_loadShown) {
                m_loadShown = load;
                data = std::move(out).value();
                publishData();
                setError(QString());
                setLoadedAt(Timers::current()->now());
            }
            setLoading(false);
        } else {
            setError(out.error().text());
            setLoading(false);
        }
    }

    quint64 m_loadsSent = 0;
    quint64 m_loadShown = 0;
};
