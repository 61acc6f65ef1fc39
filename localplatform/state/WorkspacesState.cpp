/*
 * Keeps the list of workspaces as JSON records and edits them in place by index. A caller finds
 * the index by slug first, then passes it to the methods that read or change a record. Records are
 * values, so each change takes a copy, alters it and writes it back with replace(). Creating and
 * renaming both go through uniqueSlug(), which keeps slugs distinct within the list.
 */
#include "WorkspacesState.h"

#include "SampleData.h"

#include <QCryptographicHash>

namespace lp {

void WorkspacesState::load()
{
    projects = loadObject(QStringLiteral(":/lp/data/workspaces.json")).value(QStringLiteral("projects")).toArray();
}

qsizetype WorkspacesState::indexOf(const QString& slug) const
{
    for (qsizetype i = 0; i < projects.size(); ++i)
        if (projects.at(i).toObject().value(QStringLiteral("slug")).toString() == slug)
            return i;
    return -1;
}

bool WorkspacesState::isOwned(qsizetype i) const
{
    return at(i).value(QStringLiteral("isOwner")).toBool(false);
}

// `i` must be a valid index: the -1 that indexOf() gives for an unknown slug can't be replaced.
void WorkspacesState::setPinned(qsizetype i, bool pinned)
{
    QJsonObject w = at(i);
    w.insert(QStringLiteral("pinned"), pinned);
    replace(i, w);
}

QJsonObject WorkspacesState::rename(qsizetype i, const QString& name)
{
    QJsonObject w = at(i);
    const QString oldSlug = w.value(QStringLiteral("slug")).toString();
    w.insert(QStringLiteral("name"), name);
    // The list still holds the old record here, so its own slug is passed as the exception;
    // otherwise a rename that only changes letter case would gain a "-2".
    w.insert(QStringLiteral("slug"), uniqueSlug(name, oldSlug));
    replace(i, w);
    return w;
}

QJsonObject WorkspacesState::create(const QString& name)
{
    QJsonObject w{
        {"id", QStringLiteral("ws-new-%1").arg(nextId++)},
        {"name", name},
        {"slug", uniqueSlug(name)},
        {"databaseCount", 0},
        {"serviceCount", 0},
        {"isOwner", true},
        {"role", "owner"},
        {"pinned", false},
    };
    projects.append(w);
    return w;
}

QString WorkspacesState::uniqueSlug(const QString& name, const QString& except) const
{
    QString base;
    bool dash = false;
    // A run of other characters becomes one dash, written only when a further letter or digit
    // follows, so none leads or trails: " Ada's Lab!" gives "ada-s-lab".
    for (const QChar c : name.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            if (dash && !base.isEmpty())
                base += QLatin1Char('-');
            base += c;
            dash = false;
        } else {
            dash = true;
        }
    }
    if (base.isEmpty())
        base = QStringLiteral("workspace");
    QString slug = base;
    // With "api" and "api-2" taken, the next is "api-3"; reaching `except` ends the search
    // although it is listed.
    for (int n = 2; indexOf(slug) >= 0 && slug != except; ++n)
        slug = base + QLatin1Char('-') + QString::number(n);
    return slug;
}

QString WorkspacesState::deleteCode(const QString& slug)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    const QByteArray hash = QCryptographicHash::hash(slug.toUtf8(), QCryptographicHash::Sha256);
    QString code;
    // The cast keeps the index from going negative where char is signed. A byte of 71 gives 71 %
    // 32 = 7, the letter H.
    for (int i = 0; i < 6; ++i)
        code += QLatin1Char(alphabet[static_cast<unsigned char>(hash.at(i)) % 32]);
    return code;
}

QJsonObject WorkspacesState::brief(const QJsonObject& w)
{
    return {{"id", w.value(QStringLiteral("id"))}, {"name", w.value(QStringLiteral("name"))},
            {"slug", w.value(QStringLiteral("slug"))}};
}

} // namespace lp
