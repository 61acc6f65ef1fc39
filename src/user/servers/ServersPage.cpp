/*
 * Builds the Servers pane once, in the constructor, and from then on only updates it and switches
 * parts of it on and off. The buttons ask the page's ServersModel to load; the model answers with
 * its changed signal, and render() copies its state into the header, error line, spinner, target
 * list and empty state. A change to a single target takes a shorter path, from serverChanged
 * straight to the list. Adding a target goes through a sheet whose callback leads back to a load
 * of the model.
 */
#include "user/servers/ServersPage.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "core/servers/ServersModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/frames/PGPanel.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/LoadingRow.h"
#include "user/servers/AddServerSheet.h"
#include "user/servers/OwnNodesSection.h"
#include "user/servers/ServerList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The model is created as a child of the page, so Qt deletes it together with the page.
ServersPage::ServersPage(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_model(new ServersModel(session, this))
{
    setObjectName(QStringLiteral("serversPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_screen = new Screen(QStringLiteral("Servers"), this);
    m_screen->setSubtitle(QStringLiteral("Machines you run services on, and SSH targets for command pipelines."));
    connect(m_screen, &Screen::refreshRequested, this, [this] { m_model->load(true); });
    outer->addWidget(m_screen);

    // Created without a parent: it is filled first and handed to the screen at the end, as the
    // accessory and the body are to the panel.
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    auto* activityRow = new QHBoxLayout;
    activityRow->addStretch(1);
    auto* activity = new PGButton(QStringLiteral("Activity"), PGButton::Kind::Ghost, [] { openWeb(QStringLiteral("activity")); });
    activity->setSymbol(QStringLiteral("waveform.path.ecg"));
    activityRow->addWidget(activity);
    col->addLayout(activityRow);

    m_own = new OwnNodesSection(session, nav, content);
    col->addWidget(m_own);

    m_runners = new PGPanel(QStringLiteral("SSH runners"), QStringLiteral("Loading\u2026"), content);
    m_runners->setObjectName(QStringLiteral("runners"));
    auto* accessory = new QWidget;
    auto* acc = new QHBoxLayout(accessory);
    acc->setContentsMargins(0, 0, 0, 0);
    acc->setSpacing(6);
    acc->addWidget(new PGIcon(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Refresh"), [this] { m_model->load(true); }));
    auto* add = new PGButton(QStringLiteral("Add target"), PGButton::Kind::Solid, [this] { openAddSheet(); });
    add->setSymbol(QStringLiteral("plus"));
    acc->addWidget(add);
    m_runners->setAccessory(accessory);

    // The four possible contents are stacked in one column without spacing. A box layout gives
    // hidden widgets no room, so render() swaps them by visibility alone.
    auto* body = new QWidget;
    auto* bc = new QVBoxLayout(body);
    bc->setContentsMargins(0, 0, 0, 0);
    bc->setSpacing(0);
    m_errorLine = new QWidget(body);
    auto* er = new QHBoxLayout(m_errorLine);
    er->setContentsMargins(14, 8, 14, 8);
    m_errorText = Label::plain(QString(), PGFont::system(12), Theme::bad(), m_errorLine);
    m_errorText->setWordWrap(true);
    er->addWidget(m_errorText, 1);
    er->addWidget(new PGButton(QStringLiteral("Retry"), PGButton::Kind::Quiet, [this] { m_model->load(true); }, m_errorLine));
    bc->addWidget(m_errorLine);

    m_spinner = new LoadingRow(LoadingRow::busy(QMargins(20, 20, 20, 20)), std::nullopt, body);
    bc->addWidget(m_spinner);

    m_list = new ServerList(session, m_model, body);
    bc->addWidget(m_list);

    m_empty = new QWidget(body);
    auto* ec = new QVBoxLayout(m_empty);
    ec->setContentsMargins(0, 24, 0, 24);
    ec->setSpacing(6);
    auto* rack = new Label(m_empty);
    rack->setPixmap(Icons::pixmap(QStringLiteral("server.rack"), Theme::faint(), 16, devicePixelRatioF()));
    ec->addWidget(rack, 0, Qt::AlignHCenter);
    ec->addWidget(Label::plain(QStringLiteral("No SSH targets yet"), PGFont::system(12, QFont::Medium), Theme::text(), m_empty), 0,
                  Qt::AlignHCenter);
    ec->addWidget(Label::plain(QStringLiteral("Register an SSH target, then attach reusable deploy tasks to it."),
                               PGFont::system(12), Theme::muted(), m_empty),
                  0, Qt::AlignHCenter);
    auto* add2 = new PGButton(QStringLiteral("Add target"), PGButton::Kind::Solid, [this] { openAddSheet(); }, m_empty);
    add2->setSymbol(QStringLiteral("plus"));
    ec->addSpacing(6);
    ec->addWidget(add2, 0, Qt::AlignHCenter);
    bc->addWidget(m_empty);
    m_runners->setContent(body);
    col->addWidget(m_runners);
    col->addStretch(1);
    m_screen->setContent(content);

    // Both connections stand before appear(), so a signal it emits at once already finds its slot.
    // render() is called by hand because no signal has come yet to set the first state.
    connect(m_model, &ServersModel::changed, this, [this] { render(); });
    // This path skips render(): the panel's summary, the error line and the choice between list
    // and empty state stay as they are.
    connect(m_model, &ServersModel::serverChanged, m_list, &ServerList::refreshRow);
    render();
    m_model->appear();
}

void ServersPage::openAddSheet()
{
    // m_sheet is a QPointer and turns null when the sheet is deleted, so another click does
    // nothing while a sheet exists and opens a new one afterwards.
    if (m_sheet)
        return;
    // The sheet gets window() and not the page as its last argument, so its callback checks that
    // the page is still there before it touches the model.
    QPointer<ServersPage> self(this);
    m_sheet = new AddServerSheet(m_session, [] {},
                                 [self] {
                                     if (self)
                                         self->m_model->load(true);
                                 },
                                 window());
    m_sheet->present();
}

void ServersPage::render()
{
    m_screen->setLoading(m_model->isRefreshing());
    m_runners->setSub(m_model->summary());
    // The error is independent of the choice below: after a failed reload it can stand above
    // targets that are already listed.
    m_errorLine->setVisible(m_model->error().has_value());
    m_errorText->setText(m_model->error().value_or(QString()));
    const bool loading = m_model->isLoading();
    m_spinner->setVisible(loading);
    // List and empty state exclude each other and both wait for the end of loading: with 3 servers
    // the list shows, with none the empty state, and while isLoading() holds neither does.
    m_list->setVisible(!loading && !m_model->servers().isEmpty());
    m_empty->setVisible(!loading && m_model->servers().isEmpty());
    // Refreshed even while hidden, so its rows match the model when it is shown again.
    m_list->refresh();
}
