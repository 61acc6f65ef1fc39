#pragma once

#include "core/Tone.h"
#include "core/paths/ApiPath.h"
#include "core/records/previews/SCPreview.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A pending confirmation of a preview row: opening a pull request from a
// branch preview, merging, or deleting. It carries the preview as it was
// when the question was asked.
struct PreviewConfirm {
    enum class Kind { createPR, merge, remove };
    Kind kind = Kind::merge;
    SCPreview preview;

    QString id() const;     // one letter per kind, then the preview's id
    QString title() const;  // the question
    QString button() const; // "Create PR", "Merge", "Delete"
    bool destructive() const { return kind == Kind::remove; }
    bool operator==(const PreviewConfirm&) const = default;
};

// Everything the PR Previews tab holds, and what its sections derive from
// it. No widgets: the tab draws what these functions compute.
struct PreviewsModel {
    enum class Action { createPR, merge, extend, redeploy };

    std::optional<bool> enabled; // none while the first load runs
    QList<SCPreview> previews;
    bool syncing = false;
    bool pickerOpen = false;
    QStringList branchList;
    QString branchInput;
    bool branchDeploying = false;
    // The PR numbers whose row action runs. Each action adds its own number
    // and removes only that one when it ends, so a row stays disabled until
    // its own request is over.
    QSet<qint64> busy;
    std::optional<QString> err;
    std::optional<QString> done;
    std::optional<PreviewConfirm> confirm;
    std::optional<qint64> domainsFor;
    std::optional<qint64> addDomainFor;
    std::optional<qint64> envFor;

    // The colour of a status, compared exactly ("Running" is not "running").
    static Tone tone(const std::optional<QString>& status);

    // The branch picker's deploy button may send: a name after trimming and
    // no deploy running.
    bool canDeployBranch() const;
    QString branchToDeploy() const;

    // --- one row ---
    // "PR #12" with a pull request, else "Branch: " and the branch.
    static QString title(const SCPreview& p);
    static QString badgeText(const SCPreview& p); // the status, or "unknown"
    static QString shortCommit(const QString& hash); // the first 7 characters
    struct Items {
        bool domains = false;  // running only
        bool extend = false;   // not deleted
        bool open = false;     // running, with an acceptable address
        bool viewPr = false;   // an acceptable pull-request address
        bool merge = false;    // a pull request
        bool createPr = false; // no pull request
    };
    static Items items(const SCPreview& p);

    // The expiry badge at `now`: "Deleted in 5h 12m" or "Deleting…", in the
    // warning colours under three hours; none when the time does not parse.
    struct Expiry {
        QString text;
        bool warn = false;
        QString tooltip;
        bool operator==(const Expiry&) const = default;
    };
    static std::optional<Expiry> expiry(const std::optional<QString>& expiresAt, const QDateTime& now);

    // --- the row actions ---
    struct Request {
        ApiPath path;
        std::optional<QJsonObject> body;
        std::optional<QString> doneFallback; // the success text when the reply has no message
        QString failText;                    // the error text when the error has none
    };
    static Request request(const ApiPath& base, Action action, const SCPreview& p);
    // The result line after an action ended: (error, done).
    static std::optional<QString> failureText(const QString& errorText, const QString& fallback);

    // Removes every preview with that PR number (a delete succeeded).
    void removePreview(qint64 prNumber);
};
