/*
 * Keeps the Domains pane's data in one State and fills it from the server's account, zone and
 * record replies. Accounts lead to zones, zones to an active zone, and a change of active zone to
 * its records, whose filter texts and shown indexes are rebuilt together before the table is told.
 * A change such as a save or delete sends its request and then reloads the records, and its busy
 * mark is cleared just before the changed() that ends the reload. Loads can overlap, so counters
 * track those under way and a load number decides which records reply is kept.
 */
#include "core/dns/DnsModel.h"

#include "core/API.h"
#include "core/Decode.h"
#include "core/Fmt.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/Timers.h"
#include "core/dns/DnsImport.h"
#include "core/dns/DnsImportRun.h"
#include "core/dns/DnsRules.h"
#include "core/paths/DnsPaths.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

DnsModel::DnsModel(Session* session, QObject* parent) : QObject(parent), m_session(session) {}

// --- derived ---

std::optional<PGCFAccount> DnsModel::activeAccount() const
{
    return DnsRules::activeAccount(m_s.accounts, m_s.activeZone);
}

QList<PGCFZone> DnsModel::shownZones() const
{
    // Unfiltered, the list itself (shared, not copied zone by zone).
    if (m_s.zoneFilter.isEmpty())
        return m_s.zones;
    QList<PGCFZone> out;
    for (const PGCFZone& z : m_s.zones)
        if (DnsRules::zoneShown(z, m_s.zoneFilter))
            out << z;
    return out;
}

int DnsModel::totalPages() const { return DnsRules::totalPages(m_shown.size(), m_s.perPage); }

// The slice counts positions in m_shown, not in the records: for a slice of 25 to 50 the rows come
// from m_shown.at(25) to m_shown.at(49), and each of those values is an index into m_s.records.
QList<PGDNSRecord> DnsModel::pageRecords() const
{
    const auto [start, end] = DnsRules::pageSlice(m_shown.size(), m_s.page, m_s.perPage);
    QList<PGDNSRecord> out;
    out.reserve(end - start);
    for (qsizetype i = start; i < end; ++i)
        out << m_s.records.at(m_shown.at(i));
    return out;
}

int DnsModel::proxiedCount() const
{
    return int(std::count_if(m_s.records.begin(), m_s.records.end(), [](const PGDNSRecord& r) { return r.isProxied(); }));
}

QString DnsModel::syncedText() const
{
    return QStringLiteral("synced ") + (m_s.lastSync ? Fmt::ago(*m_s.lastSync) : QStringLiteral("\u2014"));
}

// --- accounts ---

void DnsModel::loadAccounts() { fetchAccounts({}); }

// Zones are started from the reply but not waited for: `after` runs once the accounts have been
// answered, well or badly. A failed load keeps the accounts and zones already held.
void DnsModel::fetchAccounts(std::function<void()> after)
{
    if (!m_session)
        return;
    const ApiPath path = DnsPaths::status();
    m_session->api().send(path, this)->then(this, [this, path, after](const HttpResult& r) {
        const Result<PGCFStatus> s = API::decode<PGCFStatus>(path, r, ErrorRule::Pages);
        if (s.ok()) {
            m_s.accounts = s->accounts;
            m_s.showAdd = m_s.accounts.isEmpty();
            if (!m_s.accounts.isEmpty()) {
                loadZones();
            } else {
                m_s.zones.clear();
                setActiveZone(std::nullopt);
            }
        } else {
            m_s.err = s.error().textOr(QStringLiteral("Failed to load accounts"));
        }
        m_s.loading = false;
        // `after` runs before notify(), so the flag it clears and the new accounts reach the pane
        // in one changed().
        if (after)
            after();
        notify();
    });
}

void DnsModel::setShowAdd(bool on)
{
    m_s.showAdd = on;
    notify();
}

void DnsModel::setToken(const QString& token)
{
    m_s.token = token;
    notify();
}

void DnsModel::setLabel(const QString& label)
{
    m_s.label = label;
    notify();
}

bool DnsModel::canConnect() const { return !m_s.connecting && !Text::trimHorizontal(m_s.token).isEmpty(); }

void DnsModel::addAccount()
{
    // Return in the token field takes the same way as the button: one connect at a time.
    if (!canConnect() || !m_session)
        return;
    m_s.connecting = true;
    m_s.connectErr.reset();
    QJsonObject body{{"token", Text::trimHorizontal(m_s.token)}};
    const QString label = Text::trimHorizontal(m_s.label);
    if (!label.isEmpty())
        body.insert(QStringLiteral("label"), label);
    notify();
    // The request and its handler hang on the Session, so the handler can run after this model is
    // gone; the QPointer is then null and the reply is ignored. The other changes below guard
    // themselves the same way.
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api().send(DnsPaths::accounts(), QStringLiteral("POST"), body, owner)->then(owner, [self](const HttpResult& r) {
        if (!self)
            return;
        const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
        if (!b.ok()) {
            self->m_s.connectErr = b.error().textOr(QStringLiteral("Failed to connect"));
            self->m_s.connecting = false;
            self->notify();
            return;
        }
        self->m_s.token.clear();
        self->m_s.label.clear();
        self->m_s.showAdd = false;
        self->notify();
        // connecting stays set until the accounts have been read again, so canConnect() refuses a
        // second connect in between. If the reload finds no account, fetchAccounts() turns showAdd
        // back on.
        self->fetchAccounts([self] {
            if (self)
                self->m_s.connecting = false;
        });
    });
}

void DnsModel::disconnect(const PGCFAccount& account)
{
    if (!m_session)
        return;
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api().send(DnsPaths::account(account.id), QStringLiteral("DELETE"), std::nullopt, owner)
        ->then(owner, [self](const HttpResult& r) {
            if (!self)
                return;
            const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
            if (!b.ok()) {
                self->m_s.err = b.error().textOr(QStringLiteral("Failed"));
                self->notify();
                return;
            }
            self->loadAccounts();
        });
}

// --- zones ---

void DnsModel::loadZones() { fetchZones({}); }

void DnsModel::fetchZones(std::function<void()> after)
{
    if (!m_session)
        return;
    // A count, not a flag: with two loads under way the first answer brings it from 2 to 1, and
    // the pane still counts as loading until the second.
    ++m_s.zonesLoading;
    m_s.err.reset();
    notify();
    const ApiPath path = DnsPaths::zones();
    m_session->api().send(path, this)->then(this, [this, path, after](const HttpResult& r) {
        API::decodeAside<PGCFZoneList>(path, r, ErrorRule::Pages, this, [this, after](const Result<PGCFZoneList>& z) {
            --m_s.zonesLoading;
            if (z.ok()) {
                m_s.zones = z->zones;
                // setActiveZone() loads records only when the zone it is given has another id than
                // before, so a zones refresh that keeps the active zone leaves the table alone.
                setActiveZone(DnsRules::keepActive(m_s.zones, m_s.activeZone));
            } else {
                m_s.err = z.error().textOr(QStringLiteral("Failed to load zones"));
            }
            if (after)
                after();
            notify();
        });
    });
}

void DnsModel::setZoneFilter(const QString& filter)
{
    m_s.zoneFilter = filter;
    notify();
}

void DnsModel::selectZone(const PGCFZone& zone) { setActiveZone(zone); }

// Compares ids, not whole zones: the same zone read again replaces the stored copy without
// fetching its records. Moving from one zone to another loads the new one's records; moving to no
// zone loads nothing. The old id has to be taken before the assignment, or the two would always
// look equal.
void DnsModel::setActiveZone(const std::optional<PGCFZone>& zone)
{
    const std::optional<QString> before = m_s.activeZone ? std::optional(m_s.activeZone->id) : std::nullopt;
    m_s.activeZone = zone;
    const std::optional<QString> after = zone ? std::optional(zone->id) : std::nullopt;
    if (before != after && zone)
        loadRecords(*zone);
    notify();
}

void DnsModel::openZoneSheet()
{
    m_s.zoneNs.reset();
    m_s.zoneAcct = m_s.accounts.isEmpty() ? QString() : m_s.accounts.first().id;
    m_s.zoneModalOpen = true;
    notify();
}

void DnsModel::closeZoneSheet()
{
    m_s.zoneModalOpen = false;
    notify();
}

void DnsModel::setZoneName(const QString& name)
{
    m_s.zoneName = name;
    notify();
}

void DnsModel::setZoneAcct(const QString& accountId)
{
    m_s.zoneAcct = accountId;
    notify();
}

bool DnsModel::canCreateZone() const
{
    return !m_s.zoneCreating && !Text::trimHorizontal(m_s.zoneName).isEmpty();
}

void DnsModel::createZone()
{
    // Return in the Domain field obeys the same busy flag as the button.
    if (m_s.zoneCreating || !m_session)
        return;
    QString account = m_s.zoneAcct;
    // An empty choice falls back to the first account, which covers a sheet opened before the
    // accounts came in.
    if (account.isEmpty() && !m_s.accounts.isEmpty())
        account = m_s.accounts.first().id;
    const QString domain = Text::trimHorizontal(m_s.zoneName);
    if (account.isEmpty() || domain.isEmpty())
        return;
    m_s.zoneCreating = true;
    m_s.err.reset();
    m_s.zoneNs.reset();
    notify();
    const ApiPath path = DnsPaths::accountZones(account);
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api().send(path, QStringLiteral("POST"), QJsonObject{{"name", domain}}, owner)
        ->then(owner, [self, path](const HttpResult& r) {
            if (!self)
                return;
            const Result<PGCreatedZone> z = API::decode<PGCreatedZone>(path, r, ErrorRule::Pages);
            if (!z.ok()) {
                self->m_s.err = z.error().textOr(QStringLiteral("Failed to create zone"));
                self->m_s.zoneCreating = false;
                self->notify();
                return;
            }
            // A zone created without name servers in the reply gives an empty list, not an empty
            // optional, so a set zoneNs means a creation succeeded. The sheet stays open, as
            // zoneModalOpen is not touched.
            self->m_s.zoneNs = z->zone.nameServers.value_or(QList<QString>());
            self->m_s.zoneName.clear();
            self->fetchZones([self] {
                if (self)
                    self->m_s.zoneCreating = false;
            });
        });
}

// --- records ---

// A records reply as the model keeps it: the records, with the texts the
// filter looks in for each.
struct DnsModel::RecordsRead {
    // The text lists run in step with the records: entry i of each belongs to record i. On a
    // failed read all three are empty.
    Result<PGDNSList> list;
    QList<QString> nameText, lowerType;
    QList<QByteArray> contentText;
};

namespace {

// `now` shares `before`'s text when they are equal.
void share(QString& now, const QString& before)
{
    if (now.size() == before.size() && now == before)
        now = before;
}

void share(Utf8Text& now, const Utf8Text& before)
{
    // The assignment changes no visible text, but `now` then points at the older buffer and lets
    // go of its own. readRecords() relies on this to tell an unchanged content by its address.
    if (now == before)
        now = before;
}

} // namespace

// Works only on its arguments and touches no member, so it can run on a worker thread. It reads
// the body into records, shares repeated texts with `kept`, then builds the filter texts. An empty
// `kept` is valid: no id is found and nothing is shared.
DnsModel::RecordsRead DnsModel::readRecords(const QString& path, HttpResult r, const Kept& kept)
{
    if (!r.ok() || API::check(r.value(), ErrorRule::Pages))
        return {API::decode<PGDNSList>(path, r, ErrorRule::Pages), {}, {}, {}};
    // A zone can run to tens of megabytes: the list is read a batch of
    // records at a time (never as one JSON tree), the body goes once it is
    // read, and every text equal to one of the records shown before is
    // shared with it (a refresh holds the zone about once, not twice).
    QHash<QString, qsizetype> before;
    before.reserve(kept.records.size());
    for (qsizetype i = 0; i < kept.records.size(); ++i)
        before.insert(kept.records.at(i).id, i);
    QList<PGDNSRecord> records;
    QList<qsizetype> keptAt; // the record shown before under the same id, or -1
    bool read = false;
    {
        const QByteArray body = std::move(r.value().body);
        r = HttpReply{};
        // Each element as the list's decoder reads it: one that fails fails the reply.
        read = dec::eachListedAs<PGDNSRecord>(body, QLatin1String("records"), [&](PGDNSRecord&& rec) {
            const qsizetype at = before.value(rec.id, -1);
            if (at >= 0) {
                const PGDNSRecord& old = kept.records.at(at);
                share(rec.name, old.name);
                share(rec.content, old.content);
                share(rec.type, old.type);
            }
            records.append(std::move(rec));
            keptAt.append(at);
            return true;
        });
    }
    // The records read before a bad element are thrown away with it, so a reply is taken whole or
    // not at all.
    if (!read)
        return RecordsRead{APIError::decoding(API::pathWithoutQuery(path)), {}, {}, {}};
    RecordsRead out{PGDNSList{std::move(records)}, {}, {}, {}};
    const QList<PGDNSRecord>& list = out.list.value().records;
    out.nameText.reserve(list.size());
    out.contentText.reserve(list.size());
    out.lowerType.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const PGDNSRecord& rec = list.at(i);
        const qsizetype at = keptAt.at(i);
        // share() gave an unchanged content the old buffer, so comparing two addresses is enough
        // to know the text is the same, and its old filter text can be reused. A new record has -1
        // for `at` and gets a fresh one, as does a record whose content changed.
        const bool sameContent = at >= 0 && at < kept.contentText.size()
                                 && rec.content.utf8().constData() == kept.records.at(at).content.utf8().constData();
        out.nameText << DnsRules::filterText(rec.name);
        out.contentText << (sameContent ? kept.contentText.at(at) : DnsRules::filterText(rec.content.utf8()));
        out.lowerType << rec.type.toLower();
    }
    return out;
}

// `zone` need not be the active one: a change made in a zone since left still reloads it. The
// records in that reply are dropped, but `after` runs all the same, since callers clear their busy
// marks in it.
void DnsModel::loadRecords(const PGCFZone& zone, std::function<void()> after)
{
    if (!m_session)
        return;
    ++m_s.recordsLoading;
    m_s.err.reset();
    // Every load returns the table to its first page (where the rows are the
    // same as before, they stay as they are).
    m_s.page = 1;
    emit recordsChanged();
    notify();
    const ApiPath path = DnsPaths::records(zone.cfAccountId, zone.id);
    const QString zoneId = zone.id;
    // Loads are numbered from 1 in the order sent. If loads 1 and 2 are under way and 2 is ready
    // first, m_recordsShown becomes 2, and load 1 then fails the test 1 >= 2 and is dropped. Only
    // a successful load moves m_recordsShown, so when load 2 fails, load 1 can still fill the
    // table.
    const quint64 load = ++m_recordLoads;
    m_session->api().send(path, this)->then(this, [this, path, zoneId, after, load](const HttpResult& r) {
        auto apply = [this, zoneId, after, load](RecordsRead read) {
            --m_s.recordsLoading;
            // A reply for a zone that is no longer the active one is dropped,
            // its error too: its records must never be shown (or acted on)
            // under another zone. Nor does a reply replace the records of a
            // load started after it (a large one is read off the main thread).
            if (isActive(zoneId) && load >= m_recordsShown) {
                if (read.list.ok()) {
                    m_recordsShown = load;
                    setRecords(std::move(read));
                    m_s.lastSync = Timers::current()->now();
                } else {
                    m_s.err = read.list.error().textOr(QStringLiteral("Failed to load records"));
                }
            }
            if (after)
                after();
            notify();
        };
        // A zone of thousands of records is read off the main thread, sharing
        // the texts of the records shown now that it holds unchanged.
        if (!r.ok() || r.value().body.size() < API::AsideBytes)
            return apply(readRecords(path, r, Kept{}));
        // Kept is a snapshot taken as the reply arrives. Its lists share their data with the
        // model's through Qt's copy-on-write, so taking it is cheap, and the worker reads its own
        // lists while the main thread may replace the model's.
        API::aside(this, [path, r, kept = Kept{m_s.records, m_contentText}]() mutable {
            return readRecords(path, std::move(r), kept);
        }, std::move(apply));
    });
}

void DnsModel::refreshRecords()
{
    if (m_s.activeZone)
        loadRecords(*m_s.activeZone);
}

void DnsModel::setRecords(RecordsRead&& read)
{
    // All four lists are replaced before refilter(), which reads them by one common index. Until
    // it has run, m_shown still holds positions in the old records and must not be used.
    m_s.records = std::move(read.list).value().records;
    m_nameText = std::move(read.nameText);
    m_contentText = std::move(read.contentText);
    m_lowerType = std::move(read.lowerType);
    refilter();
}

// Builds m_shown from the texts prepared at load time, so a filter change works out no record's
// text again. If records 1 and 3 of four match, m_shown is {1, 3}, which keeps the server's order.
void DnsModel::refilter()
{
    const DnsRules::RecordQuery q(m_s.filter);
    m_shown.clear();
    for (qsizetype i = 0; i < m_s.records.size(); ++i)
        if (DnsRules::recordShown(m_nameText.at(i), m_contentText.at(i), m_lowerType.at(i), q))
            m_shown << int(i);
    emit recordsChanged();
}

void DnsModel::setFilter(const QString& filter)
{
    if (filter == m_s.filter)
        return;
    m_s.filter = filter;
    // The filtered list may end before the page reached: after page 3 of 60 rows at 25 each, a
    // filter that leaves 10 rows has no third page. This comes before refilter() because a
    // listener may read pageRecords() on its recordsChanged().
    m_s.page = 1;
    refilter();
    notify();
}

void DnsModel::setPage(int page)
{
    // std::clamp needs an upper bound of at least 1, so totalPages() must give that for an empty
    // list too. With 3 pages, 0 becomes 1 and 9 becomes 3.
    page = std::clamp(page, 1, totalPages());
    if (page == m_s.page)
        return;
    m_s.page = page;
    emit recordsChanged();
    notify();
}

void DnsModel::setPerPage(int perPage)
{
    // The page size plays no part in m_shown, so a new one needs no refilter().
    if (perPage == m_s.perPage || !DnsRules::pageSizes().contains(perPage))
        return;
    m_s.perPage = perPage;
    m_s.page = 1;
    emit recordsChanged();
    notify();
}

void DnsModel::toggleProxied(const PGDNSRecord& record)
{
    if (!m_s.activeZone || !DnsRules::proxyable(record.type) || !m_session)
        return;
    // Copied, as another zone may be active when the reply comes, and the reload must be for the
    // zone the record is in.
    const PGCFZone zone = *m_s.activeZone;
    m_s.togglingId = record.id;
    notify();
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api()
        .send(DnsPaths::record(zone.cfAccountId, zone.id, record.id), QStringLiteral("PUT"), DnsRules::toggleBody(record), owner)
        ->then(owner, [self, zone](const HttpResult& r) {
            if (!self)
                return;
            const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
            if (!b.ok()) {
                self->m_s.err = b.error().textOr(QStringLiteral("Failed"));
                self->m_s.togglingId.reset();
                self->notify();
                return;
            }
            self->loadRecords(zone, [self] {
                if (self)
                    self->m_s.togglingId.reset();
            });
        });
}

void DnsModel::deleteRecord(const PGDNSRecord& record)
{
    if (!m_s.activeZone || !m_session)
        return;
    const PGCFZone zone = *m_s.activeZone;
    m_s.deletingId = record.id;
    m_s.err.reset();
    notify();
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api()
        .send(DnsPaths::record(zone.cfAccountId, zone.id, record.id), QStringLiteral("DELETE"), std::nullopt, owner)
        ->then(owner, [self, zone](const HttpResult& r) {
            if (!self)
                return;
            const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
            if (!b.ok()) {
                self->m_s.err = b.error().textOr(QStringLiteral("Failed to delete"));
                self->m_s.deletingId.reset();
                self->notify();
                return;
            }
            // The record leaves the list only through this reload, so deletingId marks its row
            // until the reload has been answered.
            self->loadRecords(zone, [self] {
                if (self)
                    self->m_s.deletingId.reset();
            });
        });
}

QString DnsModel::copyContent(const PGDNSRecord& record)
{
    flash(record.id);
    return record.content.toString();
}

QByteArray DnsModel::exportJson()
{
    const QByteArray text = DnsRules::exportJson(m_s.records);
    flash(QString::fromLatin1(ExportKey));
    return text;
}

void DnsModel::flash(const QString& key)
{
    m_s.copied = key;
    notify();
    // Only the latest mark may be cleared. With one key flashed at 0 ms and another at 500 ms, the
    // first timer fires at 1400 ms, finds the other key and does nothing; the second clears it at
    // 1900 ms.
    Timers::current()->after(FlashMs, this, [this, key] {
        if (m_s.copied == key) {
            m_s.copied.reset();
            notify();
        }
    });
}

// --- editor ---

void DnsModel::openCreate()
{
    // saveRecord() takes an empty `editing` to mean a new record, so a record edited earlier must
    // be forgotten here or the save would overwrite it.
    m_s.editing.reset();
    m_s.err.reset();
    m_s.form = PGDNSForm::forNew(m_s.activeZone ? std::optional(m_s.activeZone->name) : std::nullopt);
    m_s.editorOpen = true;
    notify();
}

void DnsModel::openEdit(const PGDNSRecord& record)
{
    m_s.editing = record;
    m_s.err.reset();
    m_s.form = PGDNSForm::from(record);
    m_s.editorOpen = true;
    notify();
}

void DnsModel::closeEditor()
{
    m_s.editorOpen = false;
    notify();
}

void DnsModel::setForm(const PGDNSForm& form)
{
    m_s.form = form;
    notify();
}

bool DnsModel::canSave() const { return !m_s.saving && !Text::trimHorizontal(m_s.form.content).isEmpty(); }

void DnsModel::saveRecord()
{
    if (!m_s.activeZone || m_s.saving || !m_session)
        return;
    const PGCFZone zone = *m_s.activeZone;
    m_s.saving = true;
    m_s.err.reset();
    // Only the copy that is sent gets the normalised name. The form keeps what was typed, so after
    // a refused save the editor shows it unchanged.
    PGDNSForm sent = m_s.form;
    sent.name = DnsRules::normalisedName(sent.name, zone.name);
    // Whether this is an update is settled before sending, and the reply handler does not look at
    // `editing`, so opening another record meanwhile cannot redirect the save.
    const bool update = m_s.editing.has_value();
    const ApiPath path = update ? DnsPaths::record(zone.cfAccountId, zone.id, m_s.editing->id)
                                : DnsPaths::records(zone.cfAccountId, zone.id);
    notify();
    QPointer<DnsModel> self(this);
    Session* owner = m_session;
    owner->api()
        .send(path, update ? QStringLiteral("PUT") : QStringLiteral("POST"), sent.body(), owner)
        ->then(owner, [self, zone](const HttpResult& r) {
            if (!self)
                return;
            const Result<QByteArray> b = API::body(r, ErrorRule::Pages);
            if (!b.ok()) {
                self->m_s.err = b.error().textOr(QStringLiteral("Failed to save record"));
                self->m_s.saving = false;
                self->notify();
                return;
            }
            // The editor closes once the save is accepted, but `saving` lasts until the reload is
            // answered, so an editor opened in between cannot save yet. After a refusal the editor
            // stays open and `saving` is cleared at once.
            self->m_s.editorOpen = false;
            self->loadRecords(zone, [self] {
                if (self)
                    self->m_s.saving = false;
            });
        });
}

// --- import ---

void DnsModel::openImport()
{
    m_s.importOpen = true;
    notify();
}

void DnsModel::closeImport()
{
    m_s.importOpen = false;
    notify();
}

void DnsModel::setImportText(const QString& text)
{
    m_s.importText = text;
    notify();
}

bool DnsModel::canImport() const { return !m_s.importing && !m_s.importText.trimmed().isEmpty(); }

void DnsModel::runImport()
{
    if (!m_s.activeZone || m_s.importing || !m_session)
        return;
    const PGCFZone zone = *m_s.activeZone;
    const DnsImport plan = DnsImport::parse(m_s.importText);
    if (plan.records().isEmpty()) {
        // Nothing to send. Lines that could not be read stay, with the reason.
        m_s.importNote = plan.skippedNote();
        // No records and no note means the text held only blank lines and lines starting with "#",
        // so the sheet closes. A lone "A www" has two tokens, is skipped, and keeps the sheet open
        // with the note.
        if (!m_s.importNote)
            m_s.importOpen = false;
        notify();
        return;
    }
    m_s.importing = true;
    m_s.err.reset();
    m_s.importNote.reset();
    notify();
    QPointer<DnsModel> self(this);
    DnsImportRun::start(m_session->api(), DnsPaths::records(zone.cfAccountId, zone.id), plan, m_session,
                        [self, plan, zone](qsizetype created, const std::optional<QString>& failure) {
                            if (!self)
                                return;
                            // `created` counts into the records of `plan`, so the outcome is
                            // worked out from the plan made at the start and not from importText.
                            // If the third of five records is refused, created is 2 and the lines
                            // of the first two leave the text.
                            const DnsImportOutcome o = DnsImportOutcome::of(plan, created, failure);
                            State& s = self->m_s;
                            s.importText = o.remainingText;
                            s.importNote = o.note;
                            if (o.failure)
                                s.err = o.failure;
                            if (o.closes)
                                s.importOpen = false;
                            // loadRecords() resets err when it starts, so a reload after a failure
                            // would wipe the text just put on the error line. Such a run ends
                            // here, with `importing` cleared directly.
                            if (!o.reloads) {
                                s.importing = false;
                                self->notify();
                                return;
                            }
                            self->loadRecords(zone, [self] {
                                if (self)
                                    self->m_s.importing = false;
                            });
                        });
}

void DnsModel::clearError()
{
    m_s.err.reset();
    notify();
}

void DnsModel::reportError(const QString& text)
{
    m_s.err = text;
    notify();
}
