/*
 * Keeps the navigation state and builds the web addresses opened in the browser. Each setter
 * returns early on an equal value and stores a new one before its signal goes out, so a slot that
 * reads Nav sees the new state. follow() resets through those same setters, so views hear of a
 * reset just as they do of a selection.
 */
#include "core/Nav.h"

#include "core/API.h"
#include "core/Session.h"
#include "core/UrlOpener.h"

#include <QSettings>

void Nav::setUserPane(UserPane pane)
{
    if (m_userPane == pane)
        return;
    m_userPane = pane;
    emit userPaneChanged(pane);
}

void Nav::setAdminPane(AdminPane pane)
{
    if (m_adminPane == pane)
        return;
    m_adminPane = pane;
    emit adminPaneChanged(pane);
}

void Nav::setCustomer(std::optional<QString> id)
{
    if (m_customer == id)
        return;
    m_customer = std::move(id);
    emit customerChanged();
}

void Nav::setWorkspace(std::optional<Workspace> workspace)
{
    if (workspace)
        QSettings().setValue(QLatin1String(WorkspaceKey), workspace->slug);
    if (m_workspace == workspace)
        return;
    m_workspace = std::move(workspace);
    emit workspaceChanged();
}

std::optional<QString> Nav::storedWorkspaceSlug()
{
    const QVariant v = QSettings().value(QLatin1String(WorkspaceKey));
    // An absent key gives an invalid QVariant, which keeps it apart from a stored empty slug.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void Nav::follow(Session* session)
{
    connect(session, &Session::stateChanged, this, [this, session] {
        if (session->state().kind != Session::State::Kind::SignedOut)
            return;
        setCustomer(std::nullopt);
        setAdminPane(AdminPane::overview);
        // Setting none leaves the QSettings entry alone, so storedWorkspaceSlug() still returns
        // the last slug after a sign-out.
        setWorkspace(std::nullopt);
    });
    connect(session, &Session::adminModeChanged, this, [this](bool on) {
        if (on)
            return;
        setCustomer(std::nullopt);
        setAdminPane(AdminPane::overview);
    });
}

QUrl webPageUrl(const QString& path, const QMap<QString, QString>& query)
{
    QUrl url = API::web();
    QString base = url.path(QUrl::FullyDecoded);
    // A base path of "/app/" with `path` "billing" gives "/app/billing"; without the trim the
    // slash would double.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QLatin1Char('/') + path, QUrl::DecodedMode);
    if (!query.isEmpty()) {
        // QMap keeps its keys in ascending code-unit order. Names and values
        // keep only unreserved characters, so "+", "&" and "=" survive.
        QStringList items;
        for (auto it = query.begin(); it != query.end(); ++it)
            items << API::queryValue(it.key()) + QLatin1Char('=') + API::queryValue(it.value());
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    } else {
        // A null string removes the query altogether; an empty one that is not null would leave a
        // bare "?".
        url.setQuery(QString());
    }
    return url;
}

void openWeb(const QString& path, const QMap<QString, QString>& query) { UrlOpener::open(webPageUrl(path, query)); }
