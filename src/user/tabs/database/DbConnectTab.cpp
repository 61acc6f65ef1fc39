/*
 * Shows the database's connection details in a view that is thrown away and rebuilt whenever the
 * loader reports a change. The constructor puts an empty placeholder in the scrolling column,
 * connects the loader and starts the one load; rebuild() then picks spinner, message or details
 * from the loader's data and error and swaps the result into the placeholder's place. The users
 * card sits beside that slot, so a rebuild does not touch it.
 */
#include "user/tabs/database/DbConnectTab.h"

#include "core/Session.h"
#include "core/database/DBEngine.h"
#include "core/database/DBFmt.h"
#include "kit/Theme.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/StatusLine.h"
#include "kit/frames/TabScroll.h"
#include "kit/frames/SwapWidget.h"
#include "user/tabs/database/DBBox.h"
#include "user/tabs/database/DBHeader.h"
#include "user/tabs/database/DBNote.h"
#include "user/tabs/database/DBReadonlyUsers.h"
#include "user/tabs/database/DBRule.h"
#include "user/tabs/database/DBSpinner.h"
#include "user/tabs/database/DBValueField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DbConnectTab::DbConnectTab(const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_detail(new Loader<DBDetail>(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new TabScroll(this);
    outer->addWidget(m_scroll);

    // Its slot in the column: the state view is replaced in place.
    m_state = new QWidget;
    m_scroll->addWidget(m_state);
    if (!DBEngine::isRedis(ctx.node)) {
        m_users = new DBReadonlyUsers(session, ctx.ref.path());
        m_scroll->addWidget(m_users);
    }
    // Connected before load() is called, so that no change it reports is missed. The rebuild()
    // below finds neither data nor an error yet and therefore shows the spinner.
    connect(m_detail, &LoaderBase::dataChanged, this, &DbConnectTab::rebuild);
    connect(m_detail, &LoaderBase::errorChanged, this, &DbConnectTab::rebuild);
    rebuild();
    if (session)
        m_detail->load(session->api(), ctx.ref.path());
}

QString DbConnectTab::privateNote(const QString& slug)
{
    // A slug of "shop" ends the note with "via shop.internal."
    return QStringLiteral("Private-only access is on: the public listener is off. Reach this database over the "
                          "project's private network via ")
        + slug + QStringLiteral(".internal.");
}

void DbConnectTab::rebuild()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const std::optional<DBDetail>& data = m_detail->data;
    const bool hasConnection = data && data->database.connection;
    // The spinner needs both data and error to be absent. A record without a connection gets the
    // message below with an empty status line, a failed load the same message with its error.
    if (!data && !m_detail->hasError()) {
        column->addWidget(new DBSpinner(std::nullopt, view));
    } else if (!hasConnection) {
        column->addWidget(new Empty(QStringLiteral("Connection info not available"), view));
        auto* status = new StatusLine(view);
        if (m_detail->hasError())
            status->setError(m_detail->error);
        column->addWidget(status);
    } else {
        const DBDetail::D& d = data->database;
        const DBDetail::Connection& c = *d.connection;
        column->addWidget(new DBHeader(QStringLiteral("Connection Details"), Theme::faint(), view));
        auto* box = new DBBox(view);
        const QString url = c.connectionString.value_or(QString());
        box->addWidget(new DBValueField(QStringLiteral("Connection string"), url, true, DBFmt::maskURL(url), box));
        box->addWidget(new DBRule(false, box));
        auto* hostPort = new QWidget(box);
        auto* hp = new QHBoxLayout(hostPort);
        hp->setContentsMargins(0, 0, 0, 0);
        hp->setSpacing(0);
        hp->addWidget(new DBValueField(QStringLiteral("Host"), c.host.value_or(QString()), false, std::nullopt, hostPort), 1);
        hp->addWidget(new DBRule(true, hostPort));
        // A missing port becomes an empty text rather than "0", so its field shows a dash and has
        // no copy button.
        hp->addWidget(new DBValueField(QStringLiteral("Port"), c.port ? QString::number(*c.port) : QString(), false,
                                       std::nullopt, hostPort),
                      1);
        box->addWidget(hostPort);
        box->addWidget(new DBRule(false, box));
        box->addWidget(new DBValueField(QStringLiteral("User"), c.user.value_or(QString()), false, std::nullopt, box));
        box->addWidget(new DBRule(false, box));
        // No mask is passed here, so the hidden password shows the fixed row of bullets, which
        // does not give away its length; the connection string above brings its own masked form.
        box->addWidget(new DBValueField(QStringLiteral("Password"), c.password.value_or(QString()), true, std::nullopt, box));
        box->addWidget(new DBRule(false, box));
        box->addWidget(new DBValueField(QStringLiteral("Database"), c.database.value_or(QString()), false, std::nullopt, box));
        column->addWidget(box);
        // Settings that are missing, or that leave the flag unset, count as not private.
        if (d.settings && d.settings->privateOnly.value_or(false))
            column->addWidget(new DBNote(privateNote(d.slug), std::nullopt, Theme::info(), QStringLiteral("lock.fill"), view));
    }

    // The new view is complete before it takes the old one's place. m_state must then name it,
    // because the next rebuild() passes m_state as the widget to replace.
    swapWidget(m_scroll->column(), m_state, view);
    m_state = view;
}
