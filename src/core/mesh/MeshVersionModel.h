#pragma once

#include "core/records/mesh/MeshPolicy.h"

#include <QObject>
#include <QPointer>

#include <optional>

class Session;

// One stored version of the policy, loaded once for the version sheet. A
// reply of JSON null is a load failure like any other, so the sheet never
// waits on a spinner for good.
class MeshVersionModel : public QObject {
    Q_OBJECT
public:
    static const QString LoadFailedText; // "This version could not be loaded"

    MeshVersionModel(Session* session, QString slug, qint64 version, QObject* parent = nullptr);

    qint64 version() const { return m_version; }
    const std::optional<PGPolicyVersionDetail>& detail() const { return m_detail; }
    const std::optional<QString>& error() const { return m_error; }

    void load();

    // The notice under the header of a version ("2 tests skipped when this
    // version went live."); empty without skipped tests.
    static QString skippedNotice(const PGPolicyVersionDetail& d);

signals:
    void changed();

private:
    QPointer<Session> m_session;
    QString m_slug;
    qint64 m_version;
    std::optional<PGPolicyVersionDetail> m_detail;
    std::optional<QString> m_error;
};
