/*
 * Fetches the tail of a database's log and shows it as one of three stacked pages. The state is
 * m_loading and m_logs: load() and its reply change them, then call refresh(), which derives the
 * buttons and the visible page from the two. The constructor starts the first load itself, and
 * loaded() tells others when a reply has been handled.
 */
#include "user/tabs/serviceops/SODatabaseLogs.h"

#include "core/Session.h"
#include "core/paths/LogsPaths.h"
#include "core/records/Logs.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/LogBox.h"
#include "user/tabs/serviceops/SOSpinner.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QStackedLayout>
#include <QVBoxLayout>

SODatabaseLogs::SODatabaseLogs(const ApiPath& base, Session* session, QWidget* parent)
    : QWidget(parent), m_base(base), m_session(session)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* title = new Label(QStringLiteral("DATABASE LOGS"), this);
    QFont f = PGFont::system(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(f);
    Theme::setTextColor(title, Theme::faint());
    head->addWidget(title);
    head->addStretch(1);
    m_copy = new PGCopyButton(QString(), QStringLiteral("Copy"), QStringLiteral("Copy"), this);
    head->addWidget(m_copy);
    m_refresh = new GhostButton(QStringLiteral("Refresh"), this);
    m_refresh->setIcon(Icons::get(QStringLiteral("arrow.clockwise"), Theme::text()));
    connect(m_refresh, &QAbstractButton::clicked, this, &SODatabaseLogs::load);
    head->addWidget(m_refresh);
    col->addLayout(head);

    auto* body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_spinner = new SOSpinner(QStringLiteral("Loading\u2026"), body);
    m_empty = new Empty(QStringLiteral("No logs available"), body);
    m_box = new LogBox(QString(), body);
    m_stack->addWidget(m_spinner);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_box);
    col->addWidget(body, 1);
    // These calls come last because refresh() uses the buttons, the stack and its pages, whose
    // pointers are set only by the code above.
    refresh();
    load();
}

QString SODatabaseLogs::shown() const
{
    // The answer is read from the stack rather than from the flags, so it reports the page that is
    // really current.
    if (m_stack->currentWidget() == m_spinner)
        return QStringLiteral("spinner");
    return m_stack->currentWidget() == m_empty ? QStringLiteral("empty") : QStringLiteral("text");
}

void SODatabaseLogs::load()
{
    // m_logs is left alone here, so a reload keeps the earlier text on screen until the reply
    // replaces it.
    m_loading = true;
    refresh();
    const ApiPath path = LogsPaths::databaseTail(m_base, 100);
    m_session->api().getAside<Logs>(path, this, [this](const Result<Logs>& r) {
        // A failure is stored as ordinary text and so appears in the log box. A good reply without
        // a logs field becomes an empty string, which leads to the empty page.
        m_logs = r.ok() ? r->logs.value_or(QString()) : QStringLiteral("Failed to load logs");
        m_loading = false;
        refresh();
        // Emitted last, so a listener finds isLoading() false and the new text already shown.
        emit loaded();
    });
}

void SODatabaseLogs::refresh()
{
    // Disabled during a request so that clicks cannot start overlapping ones.
    m_refresh->setEnabled(!m_loading);
    m_copy->setVisible(!m_logs.isEmpty());
    m_copy->setValue(m_logs);
    // The spinner needs both conditions: loading with text already present falls through to the
    // log box.
    if (m_loading && m_logs.isEmpty()) {
        m_stack->setCurrentWidget(m_spinner);
    } else if (m_logs.isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_box->setText(m_logs);
        m_stack->setCurrentWidget(m_box);
    }
}
