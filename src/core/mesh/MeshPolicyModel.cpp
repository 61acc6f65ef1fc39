/*
 * Holds the live mesh policy next to an editable draft, and turns server replies to checks, saves
 * and rollbacks into state and notices for the screen. Loading fills the live policy, the draft
 * and the base version together, then fetches the version history. Save and rollback share one
 * path: the request goes out, the reply is decoded on a worker, a refusal is sorted into a
 * numbered row, and the result is applied to the model if it still exists. A successful write
 * reloads the policy before its busy flag drops. The text helpers at the top are pure functions
 * without model state.
 */
#include "core/mesh/MeshPolicyModel.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/Text.h"
#include "core/paths/MeshPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <cmath>

namespace PolicyText {

// Counts user-visible characters rather than UTF-16 units, so an emoji or a letter with a
// combining accent is not cut in half. With "abc" and limit 2 the boundaries are 1 and 2, giving
// "ab"; with limit 5 the finder runs out and the whole text comes back. A limit of zero or less
// gives an empty text.
QString firstGraphemes(const QString& text, int limit)
{
    if (limit <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    qsizetype end = 0;
    while (n < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        end = next;
        ++n;
    }
    return text.left(end);
}

// Only exactly 1 takes the singular, so 0 gives "0 tests". The number is not formatted for the
// locale.
QString count(qint64 n, const QString& one, const QString& many)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

QString skippedTitle(qint64 version, qint64 skipped)
{
    return QStringLiteral("Version ") + QString::number(version) + QStringLiteral(" skipped ")
           + count(skipped, QStringLiteral("test"), QStringLiteral("tests"));
}

QString skippedLine(const PGMeshTest& t)
{
    // The index counts from zero while the shown number counts from one: index 0 reads "Test 1".
    return QStringLiteral("Test ") + QString::number(t.index + 1) + QStringLiteral(": ")
           + t.src.value_or(QStringLiteral("—")) + QStringLiteral(" · ") + t.reason.value_or(QString());
}

QString testRow(const PGMeshTest& t)
{
    return QStringLiteral("Test ") + QString::number(t.index + 1) + QStringLiteral(" (")
           + t.src.value_or(QStringLiteral("no source")) + QStringLiteral(") can't run yet: ")
           + t.reason.value_or(QString());
}

QString lineTag(const std::optional<qint64>& line, const std::optional<qint64>& column)
{
    if (!line)
        return QString();
    QString out = QStringLiteral("line ") + QString::number(*line);
    if (column)
        out += QLatin1Char(':') + QString::number(*column);
    return out;
}

// Joins just the parts that are above zero: 2 problems and 1 test give "2 problems · 1 test can't
// run yet". With both at zero the result is empty.
QString resultsSub(qsizetype problems, qsizetype tests)
{
    QStringList parts;
    if (problems > 0)
        parts << count(problems, QStringLiteral("problem"), QStringLiteral("problems"));
    if (tests > 0)
        parts << count(tests, QStringLiteral("test"), QStringLiteral("tests")) + QStringLiteral(" can't run yet");
    return parts.join(QStringLiteral(" · "));
}

HistoryLines historyLines(const PGPolicyVersion& v, qint64 liveVersion)
{
    HistoryLines out;
    out.version = QStringLiteral("v") + QString::number(v.version);
    out.live = v.version == liveVersion;
    if (v.message && !v.message->isEmpty())
        out.message = *v.message;
    // An absent list and an empty one count the same, so neither sets the skipped text.
    const qsizetype n = v.skippedTests ? v.skippedTests->size() : 0;
    if (n > 0)
        out.skipped = count(n, QStringLiteral("test"), QStringLiteral("tests")) + QStringLiteral(" skipped");
    return out;
}

QString askLine(const PGMeshTest& t)
{
    QString out = QStringLiteral("Test ") + QString::number(t.index + 1);
    if (t.line)
        out += QStringLiteral(" · line ") + QString::number(*t.line);
    return out + QStringLiteral(": ") + t.src.value_or(QStringLiteral("—")) + QStringLiteral(" · ")
           + t.reason.value_or(QString());
}

} // namespace PolicyText

namespace {

const QString kPolicyFallback = QStringLiteral("Something went wrong");

// The members of a refused body that the decision reads, each decoded on
// its own: a member that is absent or does not decode is an empty list.
struct TestsMember {
    QList<PGMeshTest> tests;
    static TestsMember read(const dec::Obj& o) { return {o.req<QList<PGMeshTest>>("unresolvableTests")}; }
};
struct ProblemsMember {
    QList<PGMeshProblem> problems;
    static ProblemsMember read(const dec::Obj& o) { return {o.req<QList<PGMeshProblem>>("problems")}; }
};

// "liveVersion": a whole JSON number as it is, a decimal integer text
// parsed; anything else 0.
qint64 liveVersion(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bounds are plus and minus 2^53, up to which a double holds whole numbers exactly, so
        // the cast neither overflows nor rounds. 12.0 gives 12, while 12.5 gives 0.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9007199254740992.0 && d <= 9007199254740992.0)
            return qint64(d);
        return 0;
    }
    if (v.isString()) {
        // Text that is not a full decimal number, or that overflows 64 bits, leaves ok false and
        // gives 0.
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

} // namespace

MeshPolicyModel::MeshPolicyModel(Session* session, QObject* parent) : QObject(parent), m_session(session) {}

// Sorts a refused write into a row that onWriteError() acts on: 1 and 2 are version conflicts of a
// save and a rollback, 3 asks about tests that can't run, 4 and 5 are policy problems of a save
// and a rollback, 6 and 7 are any other failure. It runs on a worker, so it must work from its
// arguments alone and not touch model members.
MeshPolicyModel::WriteOutcome MeshPolicyModel::writeOutcome(const APIError& error, const Op& op, bool skip)
{
    WriteOutcome out;
    const bool http = error.kind() == APIError::Kind::Http || error.kind() == APIError::Kind::Forbidden
                      || error.kind() == APIError::Kind::Unauthorized;
    // Stays empty when the failure was no HTTP reply or its body is no JSON object; reads from it
    // then yield undefined values, which become version 0, empty content or no note.
    QJsonObject body;
    if (http) {
        const QJsonDocument doc = QJsonDocument::fromJson(error.body());
        if (doc.isObject())
            body = doc.object();
    }
    const QString code = error.code().value_or(QString());
    // A failure without an HTTP reply gets status 0, so it matches none of the cases below and
    // ends in row 6 or 7.
    const int status = http ? error.status() : 0;
    if (status == 409 && (code == QLatin1String("policy_conflict") || code == QLatin1String("policy_changed_outside"))) {
        // A save has a draft to protect, so it hands over the live version and content for the
        // user to choose. A rollback has no draft of its own and just gets a notice; its reload
        // follows in onWriteError().
        if (!op.rollback) {
            out.row = 1;
            const QJsonValue content = body.value(QStringLiteral("liveContent"));
            out.conflict = Conflict{liveVersion(body.value(QStringLiteral("liveVersion"))),
                                    content.isString() ? content.toString() : QString(), error.message(),
                                    code == QLatin1String("policy_changed_outside")};
        } else {
            out.row = 2;
            out.notice = QStringLiteral("The policy changed meanwhile. The latest version is loaded now. Try the "
                                        "rollback again.");
        }
        return out;
    }
    // Must come before the general 422 case, which looks for problems and would otherwise treat
    // this reply as an ordinary refusal.
    if (status == 422 && code == QLatin1String("tests_unresolvable")) {
        out.row = 3;
        const auto tests = API::decodeBody<TestsMember>(QString(), error.body());
        const QJsonValue note = body.value(QStringLiteral("headscale"));
        // Carries the operation and the skip flag along with the question, so whoever answers it
        // knows which write was refused. If the tests do not decode, the question is still asked,
        // with an empty list.
        out.ask = TestsAsk{tests.ok() ? tests.value().tests : QList<PGMeshTest>{},
                           note.isString() ? std::optional<QString>(note.toString()) : std::nullopt, op, skip};
        return out;
    }
    if (status == 422) {
        const auto problems = API::decodeBody<ProblemsMember>(QString(), error.body());
        // A 422 without a readable problem falls through to the general failure below, since there
        // is no first message to quote.
        if (problems.ok() && !problems.value().problems.isEmpty()) {
            const QString first = problems.value().problems.first().message;
            if (!op.rollback) {
                out.row = 4;
                out.problems = problems.value().problems;
                out.notice = QStringLiteral("The policy has problems: ") + first;
            } else {
                out.row = 5;
                out.notice = QStringLiteral("That version can't go live as it is: ") + first;
            }
            return out;
        }
    }
    out.row = op.rollback ? 7 : 6;
    out.notice = (op.rollback ? QStringLiteral("Could not roll back: ") : QStringLiteral("The policy could not be saved: "))
                 + error.textOr(kPolicyFallback);
    return out;
}

// Builds the request from plain values so that it can run on a worker. The message and the skip
// flag are left out entirely when blank or false, instead of being sent as empty values.
QJsonObject MeshPolicyModel::saveBody(const QString& draft, qint64 base, const QString& message, bool skip)
{
    QJsonObject body{{"content", draft}, {"baseVersion", base}};
    const QString note = Text::trimHorizontal(message);
    if (!note.isEmpty())
        body.insert(QStringLiteral("message"), note);
    if (skip)
        body.insert(QStringLiteral("skipUnresolvableTests"), true);
    return body;
}

QString MeshPolicyModel::savedNotice(const PGSaved& saved)
{
    const qsizetype n = saved.skippedTests ? saved.skippedTests->size() : 0;
    return QStringLiteral("Saved as version ") + QString::number(saved.version) + QStringLiteral(". ")
           + (n == 0 ? QStringLiteral("The network uses it now.")
                     : PolicyText::count(n, QStringLiteral("test"), QStringLiteral("tests"))
                           + QStringLiteral(" skipped for now."));
}

// Loads once per slug, so showing the tab again keeps the draft. The slug is recorded before the
// request goes out, so a second call while it is under way does not send another; load() clears it
// again if the first load fails.
void MeshPolicyModel::ensure(const QString& slug)
{
    if (m_loadedSlug == slug)
        return;
    m_loadedSlug = slug;
    load(slug);
}

void MeshPolicyModel::load(const QString& slug, std::function<void()> done)
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::policy(slug);
    // The policy's lists (tests among them) are as long as the server makes
    // them: a long reply is read off the main thread.
    m_session->api().getAside<PGMeshPolicy>(path, this, [this, slug, done](const Result<PGMeshPolicy>& res) {
        if (res.ok()) {
            // Live policy, base version and draft are replaced together, which drops unsaved
            // edits. The findings of an earlier check go too, because they described the replaced
            // draft.
            m_live = res.value();
            m_base = m_live->version;
            m_draft = m_live->content;
            m_problems.clear();
            m_tests.clear();
            m_checkedOk = false;
            m_loadError.reset();
        } else {
            // After a failed reload the earlier policy and the draft stay in place beside the
            // error.
            m_loadError = res.error().textOr(QStringLiteral("The policy could not be loaded"));
            // Nothing was ever loaded: the next showing of the tab tries again
            // (the tab has no retry control of its own).
            if (!m_live && m_loadedSlug == slug)
                m_loadedSlug.reset();
        }
        emit changed();
        // The history is fetched after a failed policy load as well. Passing done on makes it run
        // after both replies.
        loadVersions(slug, done);
    }, ErrorRule::Pages);
}

void MeshPolicyModel::loadVersions(const QString& slug, std::function<void()> done)
{
    if (!m_session)
        return;
    const ApiPath path = MeshPaths::policyVersions(slug);
    m_session->api().getAside<std::optional<PGPolicyVersions>>(path, this, [this, done](const Result<std::optional<PGPolicyVersions>>& res) {
        // A failed or empty reply keeps the versions shown before and sends no signal, but done
        // still runs, because a write may be waiting on it to clear its busy flag.
        if (res.ok() && res.value()) {
            m_versions = res.value()->versions;
            emit changed();
        }
        if (done)
            done();
    }, ErrorRule::Pages);
}

// Sends the draft as it is at the time of the call; the lambda holds its own copy. The findings go
// to the model if it still exists, while the notice goes to the session, so it appears even after
// the model is gone.
void MeshPolicyModel::check(const QString& slug)
{
    if (!m_session)
        return;
    m_checking = true;
    emit changed();
    const ApiPath path = MeshPaths::policyValidate(slug);
    QPointer<Session> s(m_session);
    QPointer<MeshPolicyModel> self(this);
    m_session->api()
        .sendAside(path, QStringLiteral("POST"), [draft = m_draft] { return QJsonObject{{"content", draft}}; }, m_session)
        ->then(m_session, [s, self, path](const HttpResult& r) {
            // The problems and tests are as many as the server finds.
            API::decodeAside<PGMeshValidate>(path, r, ErrorRule::Pages, s, [s, self](const Result<PGMeshValidate>& res) {
                if (res.ok()) {
                    if (self) {
                        self->m_problems = res.value().problems;
                        self->m_tests = res.value().unresolvableTests;
                        self->m_checkedOk = res.value().ok;
                    }
                    if (res.value().ok)
                        s->setNotice(QStringLiteral("No problems found"));
                } else {
                    s->setNotice(QStringLiteral("The policy could not be checked: ") + res.error().textOr(kPolicyFallback));
                }
                if (self) {
                    self->m_checking = false;
                    emit self->changed();
                }
            });
        });
}

// Needs a loaded policy, since the base version tells the server which version the draft builds
// on. The draft, base and message are copied into the body lambda, so later edits do not reach a
// write that is under way. The message is cleared only after success, so a refused save keeps it.
void MeshPolicyModel::save(const QString& slug, bool skip, std::function<void()> onSaved)
{
    if (!m_session || !m_live)
        return;
    // The draft can run to megabytes: its body is written out on a worker.
    write(MeshPaths::policy(slug), QStringLiteral("PUT"),
          [draft = m_draft, base = m_base, message = m_message, skip] { return saveBody(draft, base, message, skip); },
          slug, skip, Op{}, &MeshPolicyModel::m_saving, &savedNotice,
          [](MeshPolicyModel* m) { m->m_message.clear(); }, std::move(onSaved));
}

// Asks for an old version to become live again, based on the version now known as live. The server
// stores the result under a new number: going back to 3 may read "Version 3 is live again. Saved
// as version 9." The content travels in the Op, not in the request.
void MeshPolicyModel::rollback(const QString& slug, qint64 to, const QString& content, bool skip,
                               std::function<void()> onSaved)
{
    if (!m_session || !m_live)
        return;
    QJsonObject body{{"toVersion", to}, {"baseVersion", m_live->version}};
    if (skip)
        body.insert(QStringLiteral("skipUnresolvableTests"), true);
    write(MeshPaths::policyRollback(slug), QStringLiteral("POST"), [body] { return body; }, slug, skip,
          Op{true, to, content}, &MeshPolicyModel::m_rolling,
          [to](const PGSaved& saved) {
              return QStringLiteral("Version ") + QString::number(to) + QStringLiteral(" is live again. Saved as version ")
                     + QString::number(saved.version) + QLatin1Char('.');
          },
          [](MeshPolicyModel* m) { m->m_viewing.reset(); }, std::move(onSaved));
}

// The shared path of save and rollback. The member pointer picks which busy flag to raise, notice
// words the success toast, and settle tidies the model after success. The busy flag stays up until
// written() or onWriteError() runs the finishing step, so each new way out must run it too.
void MeshPolicyModel::write(const ApiPath& path, const QString& method, std::function<QJsonObject()> body,
                            const QString& slug, bool skip, const Op& op, bool MeshPolicyModel::*busy,
                            std::function<QString(const PGSaved&)> notice, std::function<void(MeshPolicyModel*)> settle,
                            std::function<void()> onSaved)
{
    this->*busy = true;
    emit changed();
    QPointer<Session> s(m_session);
    QPointer<MeshPolicyModel> self(this);
    // The write belongs to the session: its toast and the Mesh-changed signal
    // come even when the screen has gone.
    m_session->api()
        .sendAside(path, method, std::move(body), m_session)
        ->then(m_session, [s, self, path, slug, skip, op, busy, notice, settle, onSaved](const HttpResult& r) {
            // A refused write can carry the live policy (as long as the
            // server makes it): read on a worker, the outcome judged there.
            using Read = std::pair<Result<PGSaved>, std::optional<WriteOutcome>>;
            API::aside(
                s.data(),
                [path, r, op, skip]() -> Read {
                    Result<PGSaved> res = API::decode<PGSaved>(path, r, ErrorRule::Pages);
                    // Filled only when decoding reports an error; a successful reply travels
                    // without an outcome.
                    std::optional<WriteOutcome> outcome;
                    if (!res.ok())
                        outcome = writeOutcome(res.error(), op, skip);
                    return {std::move(res), std::move(outcome)};
                },
                [s, self, slug, op, busy, notice, settle, onSaved](const Read& read) {
                    written(s, self, read.first, read.second, slug, op, busy, notice, settle, onSaved);
                });
        });
}

// Applies the judged reply. On success the order is notice, settle, reload, onSaved, the
// Mesh-changed signal, then the busy flag; listeners therefore find the model already holding the
// new policy. It works through the guarded pointers, because the model may be gone by now.
void MeshPolicyModel::written(const QPointer<Session>& s, const QPointer<MeshPolicyModel>& self, const Result<PGSaved>& res,
                              const std::optional<WriteOutcome>& outcome, const QString& slug, const Op& op,
                              bool MeshPolicyModel::*busy, const std::function<QString(const PGSaved&)>& notice,
                              const std::function<void(MeshPolicyModel*)>& settle, const std::function<void()>& onSaved)
{
    auto finish = [self, busy] {
        if (self) {
            self->*busy = false;
            emit self->changed();
        }
    };
    if (!res.ok()) {
        if (self && outcome)
            self->onWriteError(*outcome, op, slug, finish);
        return;
    }
    if (s)
        s->setNotice(notice(res.value()));
    auto after = [s, onSaved, finish] {
        if (onSaved)
            onSaved();
        if (s)
            emit s->meshChanged();
        finish();
    };
    if (self) {
        settle(self);
        self->load(slug, after);
    } else {
        // With no model left there is nothing to reload, so the callback and the session's signal
        // follow at once.
        after();
    }
}

// Acts on the row chosen by writeOutcome(). Rows 1 and 2 pass done to a load and return early, so
// it runs when the load ends; the other rows run it directly at the bottom.
void MeshPolicyModel::onWriteError(const WriteOutcome& o, const Op& op, const QString& slug, std::function<void()> done)
{
    if (o.notice && m_session)
        m_session->setNotice(*o.notice);
    switch (o.row) {
    case 1:
        m_conflict = o.conflict;
        emit changed();
        // Fetches just the history here. A full load() would overwrite the draft that the conflict
        // is asking about.
        loadVersions(slug, done);
        return;
    case 2:
        m_viewing.reset();
        emit changed();
        load(slug, done);
        return;
    case 3:
        // The tests of a refused save belong to the draft and are marked there. Those of a
        // rollback belong to another version, so they appear only in the question.
        if (!op.rollback)
            m_tests = o.ask->tests;
        m_testsAsk = o.ask;
        break;
    case 4:
        m_problems = o.problems;
        m_checkedOk = false;
        break;
    default:
        break;
    }
    emit changed();
    done();
}

void MeshPolicyModel::setDraft(const QString& text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    emit changed();
}

void MeshPolicyModel::setMessage(const QString& text)
{
    // Cuts before comparing, so typing past the limit leaves the kept note unchanged and sends no
    // signal.
    const QString kept = PolicyText::firstGraphemes(text, NoteLimit);
    if (kept == m_message)
        return;
    m_message = kept;
    emit changed();
}

// Has no check for an equal value, unlike the setters around it: asking for the same line twice
// signals twice.
void MeshPolicyModel::setReveal(std::optional<int> line)
{
    m_reveal = line;
    emit changed();
}

void MeshPolicyModel::setRuleOpen(bool open)
{
    if (open == m_ruleOpen)
        return;
    m_ruleOpen = open;
    emit changed();
}

void MeshPolicyModel::setViewing(std::optional<qint64> version)
{
    if (version == m_viewing)
        return;
    m_viewing = version;
    emit changed();
}

// Leaves the draft and the base version alone, so another save would still send the old base;
// keepMine() is what moves it on.
void MeshPolicyModel::clearConflict()
{
    if (!m_conflict)
        return;
    m_conflict.reset();
    emit changed();
}

void MeshPolicyModel::clearTestsAsk()
{
    if (!m_testsAsk)
        return;
    m_testsAsk.reset();
    emit changed();
}

// Returns to the live content already held, without asking the server. The note for the next save
// is kept.
void MeshPolicyModel::discard()
{
    if (!m_live)
        return;
    m_draft = m_live->content;
    m_problems.clear();
    m_tests.clear();
    m_checkedOk = false;
    emit changed();
}

// Resolves a save conflict in favour of the draft. If the draft built on version 5 and the server
// reported 7, the base becomes 7 and the draft stays as typed, so the next save sends baseVersion
// 7.
void MeshPolicyModel::keepMine()
{
    if (!m_conflict)
        return;
    // A copy, because the conflict is reset below while its version is still needed for the
    // notice.
    const Conflict c = *m_conflict;
    // The live policy moves along with the base, so that discard() returns to the newer content
    // and rollback() sends the newer version.
    if (m_live) {
        m_live->version = c.version;
        m_live->content = c.content;
    }
    m_base = c.version;
    m_conflict.reset();
    emit changed();
    if (m_session)
        m_session->setNotice(QStringLiteral("Your changes are kept. They now build on version ") + QString::number(c.version)
                             + QStringLiteral(". Review them, then save."));
}

// Puts other text into the draft and marks the given tests on it. The base version does not
// change, so a later save still builds on the current one, even if the text came from an older
// version.
void MeshPolicyModel::openText(const QString& text, const QList<PGMeshTest>& mark)
{
    m_draft = text;
    m_viewing.reset();
    m_tests = mark;
    emit changed();
}

void MeshPolicyModel::setTests(const QList<PGMeshTest>& tests)
{
    m_tests = tests;
    emit changed();
}
