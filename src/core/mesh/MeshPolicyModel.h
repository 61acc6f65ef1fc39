#pragma once

#include "core/APIError.h"
#include "core/paths/ApiPath.h"
#include "core/records/mesh/MeshPolicy.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Session;

// The texts of the Policy tab that need no widget.
namespace PolicyText {
// The first `limit` user-perceived characters of a text.
QString firstGraphemes(const QString& text, int limit);
// "1 test", "2 tests" (any number but 1 takes the plural).
QString count(qint64 n, const QString& one, const QString& many);
// The live policy's skipped-tests title: "Version 7 skipped 2 tests".
QString skippedTitle(qint64 version, qint64 skipped);
// A skipped test's line: "Test 1: src · reason" ("—" without a source).
QString skippedLine(const PGMeshTest& t);
// A test row of the results: "Test 1 (src) can't run yet: reason".
QString testRow(const PGMeshTest& t);
// A problem's line tag: "line 12:5", "line 12"; empty without a line.
QString lineTag(const std::optional<qint64>& line, const std::optional<qint64>& column);
// The results panel's sub line: "1 problem · 2 tests can't run yet".
QString resultsSub(qsizetype problems, qsizetype tests);
// The unresolvable-tests sheet's line of a test.
QString askLine(const PGMeshTest& t);
// A history row's lines: "v7" and whether it is the live version; the
// message (none when absent or empty); "1 test skipped", "3 tests skipped"
// (none without skipped tests).
struct HistoryLines {
    QString version;
    bool live = false;
    std::optional<QString> message;
    std::optional<QString> skipped;
    bool operator==(const HistoryLines&) const = default;
};
HistoryLines historyLines(const PGPolicyVersion& v, qint64 liveVersion);
} // namespace PolicyText

// The state of one workspace's Mesh access policy while it is read and
// edited: the live policy, the draft, the version history, the check results
// and the sheets' triggers. Owned by the Mesh screen, so switching tabs
// keeps the draft. Loads are bound to the model; check, save and rollback
// belong to the session and finish (toast, Mesh-changed signal, the screen's
// callback) even when the screen has gone.
class MeshPolicyModel : public QObject {
    Q_OBJECT
public:
    // What a refused write was: a save, or a rollback to `to` with its text.
    struct Op {
        bool rollback = false;
        qint64 to = 0;
        QString content;
        bool operator==(const Op&) const = default;
    };
    struct Conflict {
        qint64 version = 0;
        QString content;
        QString message;
        bool outside = false;
        bool operator==(const Conflict&) const = default;
    };
    struct TestsAsk {
        QList<PGMeshTest> tests;
        std::optional<QString> note;
        Op op;
        bool skip = false;
        bool operator==(const TestsAsk&) const = default;
    };
    // How a refused save or rollback ends (exactly one of the rows).
    struct WriteOutcome {
        int row = 0; // 1..7
        std::optional<Conflict> conflict;          // row 1
        std::optional<TestsAsk> ask;               // row 3
        QList<PGMeshProblem> problems;             // row 4
        std::optional<QString> notice;             // rows 2, 4..7
    };

    static constexpr int NoteLimit = 500; // user-perceived characters

    explicit MeshPolicyModel(Session* session, QObject* parent = nullptr);

    const std::optional<PGMeshPolicy>& live() const { return m_live; }
    qint64 base() const { return m_base; }
    const QString& draft() const { return m_draft; }
    const QList<PGPolicyVersion>& versions() const { return m_versions; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const QString& message() const { return m_message; }
    bool isChecking() const { return m_checking; }
    bool isSaving() const { return m_saving; }
    bool isRolling() const { return m_rolling; }
    const QList<PGMeshProblem>& problems() const { return m_problems; }
    const QList<PGMeshTest>& tests() const { return m_tests; }
    bool checkedOk() const { return m_checkedOk; }
    const std::optional<Conflict>& conflict() const { return m_conflict; }
    const std::optional<TestsAsk>& testsAsk() const { return m_testsAsk; }
    const std::optional<qint64>& viewing() const { return m_viewing; }
    bool ruleOpen() const { return m_ruleOpen; }
    const std::optional<int>& reveal() const { return m_reveal; }
    const std::optional<QString>& loadedSlug() const { return m_loadedSlug; }
    // A policy is loaded and the draft differs from its text.
    bool dirty() const { return m_live && m_draft != m_live->content; }

    // Loads once per workspace. A first load that failed (nothing loaded)
    // is tried again by the next call.
    void ensure(const QString& slug);
    // The live policy, then the versions; `done` runs after both.
    void load(const QString& slug, std::function<void()> done = {});
    void loadVersions(const QString& slug, std::function<void()> done = {});
    void check(const QString& slug);
    void save(const QString& slug, bool skip, std::function<void()> onSaved);
    void rollback(const QString& slug, qint64 to, const QString& content, bool skip, std::function<void()> onSaved);

    // The views' writes.
    void setDraft(const QString& text);
    void setMessage(const QString& text); // keeps the first 500 graphemes
    void setReveal(std::optional<int> line);
    void setRuleOpen(bool open);
    void setViewing(std::optional<qint64> version);
    void clearConflict();
    void clearTestsAsk();
    // "Discard changes": the live text back, the results emptied.
    void discard();
    // "Keep my changes": the live record and the base follow the conflict.
    void keepMine();
    // "Open that version in the editor" of a refused rollback, or the
    // version sheet's "Open in editor".
    void openText(const QString& text, const QList<PGMeshTest>& mark);
    void setTests(const QList<PGMeshTest>& tests);

    // The decision on a refused save or rollback; pure.
    static WriteOutcome writeOutcome(const APIError& error, const Op& op, bool skip);
    // The save body: content, baseVersion, the trimmed note when not empty,
    // skipUnresolvableTests only when skipping.
    static QJsonObject saveBody(const QString& draft, qint64 base, const QString& message, bool skip);
    static QString savedNotice(const PGSaved& saved);

signals:
    void changed();

private:
    // A save or a rollback: raises `busy` while it runs; when it succeeds,
    // `notice` words the toast and `settle` runs before the reload; `body`
    // is made on a worker (see API::sendAside).
    void write(const ApiPath& path, const QString& method, std::function<QJsonObject()> body, const QString& slug,
               bool skip, const Op& op, bool MeshPolicyModel::*busy, std::function<QString(const PGSaved&)> notice,
               std::function<void(MeshPolicyModel*)> settle, std::function<void()> onSaved);
    // What a write's reply (read on a worker: `outcome` when refused) does.
    static void written(const QPointer<Session>& s, const QPointer<MeshPolicyModel>& self, const Result<PGSaved>& res,
                        const std::optional<WriteOutcome>& outcome, const QString& slug, const Op& op,
                        bool MeshPolicyModel::*busy, const std::function<QString(const PGSaved&)>& notice,
                        const std::function<void(MeshPolicyModel*)>& settle, const std::function<void()>& onSaved);
    void onWriteError(const WriteOutcome& o, const Op& op, const QString& slug, std::function<void()> done);

    QPointer<Session> m_session;
    std::optional<PGMeshPolicy> m_live;
    qint64 m_base = 0;
    QString m_draft;
    QList<PGPolicyVersion> m_versions;
    std::optional<QString> m_loadError;
    QString m_message;
    bool m_checking = false;
    bool m_saving = false;
    bool m_rolling = false;
    QList<PGMeshProblem> m_problems;
    QList<PGMeshTest> m_tests;
    bool m_checkedOk = false;
    std::optional<Conflict> m_conflict;
    std::optional<TestsAsk> m_testsAsk;
    std::optional<qint64> m_viewing;
    bool m_ruleOpen = false;
    std::optional<int> m_reveal;
    std::optional<QString> m_loadedSlug;
};
