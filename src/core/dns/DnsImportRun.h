#pragma once

#include "core/API.h"
#include "core/dns/DnsImport.h"

#include <QObject>

#include <functional>

// Sends an import's records one at a time, each after the answer to the one
// before, and stops at the first refusal. It belongs to a long-lived owner
// (the Session), so an import runs to its end even when the pane has gone;
// `done` runs once with how far it got.
class DnsImportRun : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(qsizetype created, const std::optional<QString>& failure)>;

    static void start(const API& api, const ApiPath& path, const DnsImport& plan, QObject* owner, Done done);

private:
    DnsImportRun(const API& api, const ApiPath& path, const DnsImport& plan, QObject* owner, Done done);
    void next();

    API m_api;
    ApiPath m_path;
    DnsImport m_plan;
    Done m_done;
    qsizetype m_sent = 0;
};
