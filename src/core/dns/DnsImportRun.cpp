/*
 * Sends a parsed import as a chain of POST requests: next() sends the record at m_sent, and the
 * reply handler either raises m_sent and calls next() again or reports the failure and ends the
 * run.
 */
#include "core/dns/DnsImportRun.h"

void DnsImportRun::start(const API& api, const ApiPath& path, const DnsImport& plan, QObject* owner, Done done)
{
    auto* run = new DnsImportRun(api, path, plan, owner, std::move(done));
    run->next();
}

DnsImportRun::DnsImportRun(const API& api, const ApiPath& path, const DnsImport& plan, QObject* owner, Done done)
    : QObject(owner), m_api(api), m_path(path), m_plan(plan), m_done(std::move(done))
{
}

void DnsImportRun::next()
{
    if (m_sent >= m_plan.records().size()) {
        m_done(m_sent, std::nullopt);
        deleteLater();
        return;
    }
    const QJsonObject body = m_plan.records().at(m_sent).body;
    m_api.send(m_path, QStringLiteral("POST"), body, this)->then(this, [this](const HttpResult& r) {
        const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
        if (!b.ok()) {
            // With three records and the second refused, m_sent is still 1 here, so one is
            // reported created.
            m_done(m_sent, b.error().textOr(QStringLiteral("Import failed")));
            deleteLater();
            return;
        }
        ++m_sent;
        next();
    });
}
