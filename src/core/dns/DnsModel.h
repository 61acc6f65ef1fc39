#pragma once

#include "core/Call.h"
#include "core/dns/DnsForm.h"
#include "core/records/dns/DnsRecords.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Session;

// The state of the Domains pane and everything it does, without widgets:
// the connected Cloudflare accounts, the zones of all of them with the active
// one, the active zone's records (in the server's order) with filter and
// paging, the record
// editor, the bulk import, zone creation, the copy mark, and the requests
// behind each. Loads belong to the model (its destruction aborts them);
// changes belong to the Session and reach the model only while it lives.
// Everything the pane draws is read from here; changed() tells it to redraw,
// recordsChanged() that the table's rows changed.
class DnsModel : public QObject {
    Q_OBJECT
public:
    struct State {
        // Accounts and the connect card.
        bool loading = true;
        QList<PGCFAccount> accounts;
        bool showAdd = false;
        QString token; // held only while typed; sent once, cleared after a connect
        QString label;
        bool connecting = false;
        std::optional<QString> connectErr;
        // Zones.
        QList<PGCFZone> zones;
        int zonesLoading = 0; // loads under way
        QString zoneFilter;
        std::optional<PGCFZone> activeZone;
        // Records.
        QList<PGDNSRecord> records;
        int recordsLoading = 0; // loads under way
        QString filter;
        std::optional<QDateTime> lastSync;
        int page = 1;
        int perPage = 25;
        std::optional<QString> deletingId;
        std::optional<QString> togglingId;
        std::optional<QString> copied;
        // Editor, import and zone creation.
        bool editorOpen = false;
        std::optional<PGDNSRecord> editing;
        PGDNSForm form;
        bool saving = false;
        bool importOpen = false;
        QString importText;
        std::optional<QString> importNote; // lines skipped by the last import
        bool importing = false;
        bool zoneModalOpen = false;
        QString zoneName;
        QString zoneAcct;
        bool zoneCreating = false;
        std::optional<QList<QString>> zoneNs;
        // The page's one error line.
        std::optional<QString> err;
    };

    static constexpr int FlashMs = 1400;
    static constexpr const char* ExportKey = "export";

    explicit DnsModel(Session* session, QObject* parent = nullptr);

    const State& state() const { return m_s; }

    // --- derived ---
    std::optional<PGCFAccount> activeAccount() const;
    QList<PGCFZone> shownZones() const;
    qsizetype shownCount() const { return m_shown.size(); }
    int totalPages() const;
    // The records of the current page, in the order shown.
    QList<PGDNSRecord> pageRecords() const;
    int proxiedCount() const;
    QString syncedText() const; // "synced 5m ago", "synced —" before any load

    // --- accounts ---
    void loadAccounts();
    void setShowAdd(bool on);
    void setToken(const QString& token);
    void setLabel(const QString& label);
    bool canConnect() const;
    void addAccount();
    void disconnect(const PGCFAccount& account);

    // --- zones ---
    void loadZones();
    void setZoneFilter(const QString& filter);
    void selectZone(const PGCFZone& zone);
    void openZoneSheet();
    void closeZoneSheet();
    void setZoneName(const QString& name);
    void setZoneAcct(const QString& accountId);
    bool canCreateZone() const;
    void createZone();

    // --- records ---
    void refreshRecords();
    void setFilter(const QString& filter);
    void setPage(int page);
    void setPerPage(int perPage);
    void toggleProxied(const PGDNSRecord& record);
    void deleteRecord(const PGDNSRecord& record);
    // The content to copy; marks the record as copied.
    QString copyContent(const PGDNSRecord& record);
    // The JSON export of every loaded record; marks the export as copied.
    QByteArray exportJson();
    void flash(const QString& key);

    // --- editor ---
    void openCreate();
    void openEdit(const PGDNSRecord& record);
    void closeEditor();
    void setForm(const PGDNSForm& form);
    bool canSave() const;
    void saveRecord();

    // --- import ---
    void openImport();
    void closeImport();
    void setImportText(const QString& text);
    bool canImport() const;
    void runImport();

    void clearError();
    // A failure of the pane's own (a file that could not be written) on the error line.
    void reportError(const QString& text);

signals:
    void changed();
    void recordsChanged();

private:
    void fetchAccounts(std::function<void()> after);
    void fetchZones(std::function<void()> after);
    void loadRecords(const PGCFZone& zone, std::function<void()> after = {});
    void setActiveZone(const std::optional<PGCFZone>& zone);
    struct RecordsRead; // a records reply, read (off the main thread when long)
    // The records shown when a load was sent, and the texts the filter looks
    // in for their contents: the texts of the new reply that equal theirs
    // are shared with them.
    struct Kept {
        QList<PGDNSRecord> records;
        QList<QByteArray> contentText;
    };
    static RecordsRead readRecords(const QString& path, HttpResult reply, const Kept& kept);
    void setRecords(RecordsRead&& read);
    void refilter();
    void notify() { emit changed(); }
    bool isActive(const QString& zoneId) const { return m_s.activeZone && m_s.activeZone->id == zoneId; }

    QPointer<Session> m_session;
    State m_s;
    // What the filter looks in for each record: its name and content (in
    // UTF-8) as DnsRules::filterText() gives them (mostly the record's own
    // texts, shared), and its type lower-cased.
    QList<QString> m_nameText, m_lowerType;
    QList<QByteArray> m_contentText;
    QList<int> m_shown; // indexes into records: filtered, in the server's order
    // Records loads: those sent and the latest shown.
    quint64 m_recordLoads = 0;
    quint64 m_recordsShown = 0;
};
