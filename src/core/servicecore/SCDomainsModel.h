#pragma once

#include "core/Tone.h"
#include "core/records/CanvasNode.h"
#include "core/records/servicecore/SCDomains.h"
#include "core/records/servicecore/SCService.h"
#include "core/records/servicecore/SCUptime.h"
#include "core/servicecore/SCTile.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Everything the Domains tab holds, and what its sections derive from it.
// No widgets: the sections draw what these functions compute.
struct SCDomainsModel {
    // The platform's public service domain (the suffix of generated domains).
    static QString publicSuffix() { return QStringLiteral("bremlo.app"); }
    // Port domains a service may have (shown, not enforced).
    static constexpr int portDomainLimit = 5;

    std::optional<SCService> svc;
    QList<SCCustomDomain> custom;
    QList<SCPortDomain> pub;
    std::optional<SCUptime> uptime;
    // Each list has been read at least once (until then its emptiness says
    // nothing, and the coverage tile claims nothing).
    bool customRead = false;
    bool pubRead = false;
    bool loaded = false;
    // The custom domains whose action runs; each action clears only its own.
    QSet<QString> busy;
    QString newDomain;
    std::optional<qint64> newPort;
    bool adding = false;
    bool cfConnected = false;
    bool cfAuto = true;
    std::optional<QString> editId;
    QString editPrefix;
    bool savingEdit = false;
    bool showAddPort = false;
    std::optional<SCCustomDomain> confirmRemove;
    std::optional<QString> err;
    std::optional<QString> done;

    // --- derived (the context supplies the canvas node) ---
    std::optional<QString> defaultDomain(const CanvasNode& node) const;
    std::optional<qint64> defaultPort(const CanvasNode& node) const;
    // The port a new custom domain gets before the user picks one.
    qint64 startPort(const CanvasNode& node) const;
    QList<qint64> portOptions(const CanvasNode& node) const;
    // The port a custom-domain row shows.
    std::optional<qint64> rowPort(const SCCustomDomain& d, const CanvasNode& node) const;

    // Generated domains count as secured, custom ones once their
    // certificate is issued.
    int secured() const;
    int total() const { return int(custom.size() + pub.size()); }
    // Coverage in whole percent: 100 only when every domain is secured (and
    // for none at all); never rounded up to 100 while one is not.
    static int coverage(int secured, int total);
    QList<SCTile> tiles() const;
    // Smallest whole number of days until a certificate expires.
    std::optional<qint64> soonestExpiryDays() const;
    QString uptimeText() const;
    QString healthStatusText() const;

    // The CNAME target of the setup guide, and whether it came from the
    // first custom domain (only then can it be copied).
    QString dnsTarget(const CanvasNode& node, bool* fromCustom = nullptr) const;

    // The add form may send: not adding, and a domain after trimming.
    bool canAdd() const;
    QJsonObject addBody() const;
    // The result line after an add succeeded: (error, done).
    static std::pair<std::optional<QString>, std::optional<QString>> addResult(const SCAddDomainResult& r);

    // A rename may start (what the confirm button and Return both obey).
    bool canSaveEdit() const { return !savingEdit; }

    // --- row helpers ---
    // "web-3.bremlo.app" -> ("web-3", "bremlo.app").
    static std::pair<QString, QString> splitDomain(const QString& domain);
    static bool isVerified(const SCCustomDomain& d);
    static QString statusWord(const SCCustomDomain& d);
    static Tone statusTone(const SCCustomDomain& d);

};
