/*
 * Fetches one policy version and turns the reply into either a detail or an error text, followed
 * by one change signal. It also words the notice about skipped tests, which needs no loaded model.
 */
#include "core/mesh/MeshVersionModel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/mesh/MeshPolicyModel.h"
#include "core/paths/MeshPaths.h"

const QString MeshVersionModel::LoadFailedText = QStringLiteral("This version could not be loaded");

MeshVersionModel::MeshVersionModel(Session* session, QString slug, qint64 version, QObject* parent)
    : QObject(parent), m_session(session), m_slug(std::move(slug)), m_version(version)
{
}

void MeshVersionModel::load()
{
    // Without a session nothing is set and no signal follows.
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::policyVersion(m_slug, m_version);
    // A version holds the whole policy and its skipped tests: read aside.
    m_session->api().getAside<std::optional<PGPolicyVersionDetail>>(
        path, this,
        [this](const Result<std::optional<PGPolicyVersionDetail>>& res) {
            // A JSON null is a successful reply with no error text of its own, so it takes the
            // fixed text.
            if (res.ok() && res.value())
                m_detail = *res.value();
            else
                m_error = res.ok() ? LoadFailedText : res.error().textOr(LoadFailedText);
            emit changed();
        },
        ErrorRule::Pages);
}

QString MeshVersionModel::skippedNotice(const PGPolicyVersionDetail& d)
{
    // An absent list counts the same as an empty one.
    const qsizetype n = d.skippedTests ? d.skippedTests->size() : 0;
    if (n == 0)
        return QString();
    return PolicyText::count(n, QStringLiteral("test"), QStringLiteral("tests"))
           + QStringLiteral(" skipped when this version went live.");
}
