/*
 * Draws one workspace's mesh network pane from a MeshScreenModel and draws it again when the model
 * reports a change. render() chooses what fills the page: a notice card, an error, a spinner or
 * the main column. In the main column renderMain() puts the header, the banner and the plan
 * warning, then either the enable panel or, through renderTabs() and buildPanel(), the tab row and
 * one panel. Panels act through callbacks that reload the model, change its tab, or open the key
 * wizard or billing. The widget pointers record what is in the column, so a widget has to leave
 * through drop() or setBody(), which also clear its pointer.
 */
#include "user/mesh/PGMeshScreen.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/Empty.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/Screen.h"
#include "kit/frames/RoundedFrame.h"
#include "core/mesh/MeshPolicyModel.h"
#include "user/mesh/PGAccessPanel.h"
#include "user/mesh/PGActivityPanel.h"
#include "user/mesh/PGDevicesPanel.h"
#include "user/mesh/PGKeyWizard.h"
#include "user/mesh/PGKeysPanel.h"
#include "user/mesh/PGEnablePanel.h"
#include "user/mesh/PGMeshNotRunning.h"
#include "user/mesh/PGMeshSettingsPanel.h"
#include "user/mesh/PGMeshStatusPill.h"
#include "user/mesh/PGPeoplePanel.h"
#include "user/mesh/PGPolicyPanel.h"
#include "user/mesh/PGRoutesCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

const QString PGMeshScreen::Subtitle = QStringLiteral("A private network for this workspace's devices and services.");
const QString PGMeshScreen::DefaultDomain = QStringLiteral("mesh.bremlo.example");

namespace {

// Takes a widget out of the page: out of the layout and hidden now, deleted
// once the event loop turns (it may hold the button whose click is being
// handled).
template <class W>
void drop(QVBoxLayout* col, W*& w)
{
    // Null is a normal case: renderMain() drops widgets without first asking whether an earlier
    // pass made them.
    if (!w)
        return;
    if (col)
        col->removeWidget(w);
    // removeWidget() leaves the widget a child of the body, so without hide() it would stay
    // painted at its old place until it is deleted.
    w->hide();
    w->deleteLater();
    // The pointer is taken by reference, so this clears the caller's member. Later tests such as
    // !m_enable depend on it.
    w = nullptr;
}

} // namespace

// The workspace is moved into the model and the screen keeps no copy, so the slug and the role are
// asked of the model from here on.
PGMeshScreen::PGMeshScreen(Session* session, Nav* nav, Workspace workspace, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav),
      m_model(new MeshScreenModel(session, std::move(workspace), this)),
      m_screen(new Screen(QStringLiteral("Mesh"), this)), m_policy(new MeshPolicyModel(session, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_screen);
    connect(m_screen, &Screen::refreshRequested, m_model, &MeshScreenModel::load);
    connect(m_model, &MeshScreenModel::changed, this, &PGMeshScreen::render);
    // Draws the first body by hand, before any change is reported. m_mode is still empty and
    // matches no mode, so a body is sure to be built.
    render();
}

// The model is started when the pane is shown, not when it is built. Qt sends this event on each
// show, so start() is called again whenever the pane comes back.
void PGMeshScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->start(); // once
}

// The one way into the key wizard, shared by the header button and the Settings, Devices and Keys
// panels. The m_wizard flag keeps a second request from stacking another sheet on an open one.
void PGMeshScreen::openWizard()
{
    if (m_wizard)
        return;
    m_wizard = true;
    const std::optional<PGMeshStatus> on = m_model->on();
    // The close callback holds a guarded pointer, so a call that arrives after the screen is gone
    // does nothing.
    QPointer<PGMeshScreen> self(this);
    // The wizard gets an empty tag when the network is off or its record names no pending tag.
    m_wizardSheet = new PGKeyWizard(m_session, m_model->slug(), on ? on->pendingTag.value_or(QString()) : QString(),
                                    [self] {
                                        if (self)
                                            self->closeWizard();
                                    },
                                    this);
    m_wizardSheet->present();
}

// Null while no sheet is open. It is defined here because reading the QPointer needs the full
// PGKeyWizard type, which the header only declares.
PGKeyWizard* PGMeshScreen::wizard() const { return m_wizardSheet; }

// Runs as the sheet's close callback. It forgets the sheet but does not dismiss one; clearing the
// flag is what lets openWizard() work again.
void PGMeshScreen::closeWizard()
{
    m_wizard = false;
    m_wizardSheet = nullptr; // the sheet deletes itself when it closes
}

void PGMeshScreen::openBilling()
{
    if (m_nav)
        m_nav->setUserPane(UserPane::billing);
}

// Swaps the whole page. The members cleared here point into the old body, which the screen
// disposes of, so keeping one would leave drop() or a later test working on a dead widget. The two
// keys go with them; otherwise renderTabs() could find its key unchanged and call setValue() on a
// row that is now null.
void PGMeshScreen::setBody(QWidget* body)
{
    m_header = nullptr;
    m_banner = nullptr;
    m_plan = nullptr;
    m_enable = nullptr;
    m_tabRow = nullptr;
    m_tabRowKey.clear();
    m_notRunning = nullptr;
    m_panel = nullptr;
    m_panelKey.clear();
    m_mainCol = nullptr;
    m_body = body;
    m_screen->setContent(body); // the old body goes later

}

// Builds a centred card with an icon, a title and a text. The card has no parent yet, so the
// caller must hand it to setBody(). The title is also stored for noticeTitle().
QWidget* PGMeshScreen::notice(const QString& title, const QString& text)
{
    m_noticeTitle = title;
    auto* box = new RoundedFrame;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 36, 16, 36);
    col->setSpacing(8);
    auto* icon = new Label(box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(Icons::pixmap(QStringLiteral("point.3.connected.trianglepath.dotted"), Theme::muted(), 18,
                                  devicePixelRatioF()));
    col->addWidget(icon);
    Label* t = Label::plain(title, PGFont::system(13, QFont::Medium), Theme::text(), box);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    Label* body = Label::plain(text, PGFont::system(12), Theme::muted(), box);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setMaximumWidth(420);
    col->addWidget(body, 0, Qt::AlignHCenter);
    return box;
}

// Runs on each model change. The mode string carries the message as well as the kind, so going
// from "error:A" to "error:B" counts as a new mode and builds a new body, while a repeat of
// "error:A" leaves the page alone.
void PGMeshScreen::render()
{
    const std::optional<PGMeshStatus> on = m_model->on();
    // A network labelled "home" gives the title "Mesh · home"; while it is off the title is plain
    // "Mesh", with the subtitle under it.
    m_screen->setTitle(on ? QStringLiteral("Mesh · ") + on->label.value_or(QString()) : QStringLiteral("Mesh"));
    m_screen->setSubtitle(on ? std::nullopt : std::optional<QString>(Subtitle));
    m_screen->setLoading(m_model->isLoading());
    m_screen->setRefreshable(!m_model->isViewer());

    QString mode;
    // The order decides which state wins. The viewer gate comes first, whatever the record says.
    // An error takes the whole page only while there is no status; once a record has arrived, the
    // page stays and renderMain() shows the error in its banner.
    if (m_model->isViewer())
        mode = QStringLiteral("viewer");
    else if (m_model->unavailable())
        mode = QStringLiteral("unavailable:") + *m_model->unavailable();
    else if (!m_model->status() && m_model->error())
        mode = QStringLiteral("error:") + *m_model->error();
    else if (!m_model->status())
        mode = QStringLiteral("spinner");
    else
        mode = QStringLiteral("main");
    // A body is built only when the mode changes. Going from main to main skips this block, so the
    // column and the panels in it survive a reload.
    if (mode != m_mode || mode != QLatin1String("main")) {
        if (mode != m_mode) {
            // notice() sets the title again for the two modes that show a card; the others leave
            // it empty.
            m_noticeTitle.clear();
            if (mode == QLatin1String("viewer")) {
                setBody(notice(QStringLiteral("Mesh isn't open to viewers"),
                               QStringLiteral("Ask an admin of this workspace if you need to see its private network.")));
            } else if (mode.startsWith(QLatin1String("unavailable:"))) {
                setBody(notice(*m_model->unavailable(),
                               QStringLiteral("Mesh connects your own devices into a private network for this "
                                              "workspace. It is being rolled out step by step.")));
            } else if (mode.startsWith(QLatin1String("error:"))) {
                setBody(new PGBanner(*m_model->error(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill")));
            } else if (mode == QLatin1String("spinner")) {
                setBody(new LoadingRow(LoadingRow::Look{QMargins(40, 40, 40, 40), 16, {}, false, {}}, std::nullopt));
            } else {
                auto* body = new QWidget;
                setBody(body); // forgets the column of the old body
                m_mainCol = new QVBoxLayout(body);
                m_mainCol->setContentsMargins(0, 0, 0, 0);
                m_mainCol->setSpacing(14);
            }
        }
        m_mode = mode;
    }
    // Also runs right after the switch to main, when the new column is still empty.
    if (m_mode == QLatin1String("main"))
        renderMain();
}

// Brings the main column up to date in place. The order from the top is header, error banner, plan
// warning, then the enable panel or the tab row with what belongs to the tab. It reads the status
// without a test, so it may run only in main mode, where render() has made sure there is one.
void PGMeshScreen::renderMain()
{
    const PGMeshStatus& rec = *m_model->status();
    const std::optional<PGMeshStatus> on = m_model->on();
    // A network that is on but whose record has no status word is treated as "error".
    const QString word = on ? on->status.value_or(QStringLiteral("error")) : QString();

    // The header, the error banner and the plan warning are rebuilt with
    // every record; they hold no state of their own.
    drop(m_mainCol, m_header);
    drop(m_mainCol, m_plan);
    // renderTabs() makes this notice again if it still applies. Dropping it here covers the case
    // where the network is now off and renderTabs() is not reached.
    drop(m_mainCol, m_notRunning);
    if (on) {
        m_header = new QWidget(m_body);
        auto* h = new QHBoxLayout(m_header);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new PGMeshStatusPill(word, on->statusReason, m_header));
        Label* url = Label::plain(on->url.value_or(QString()), PGFont::mono(11.5), Theme::muted(), m_header);
        url->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(url);
        h->addWidget(new PGCopyButton(on->url.value_or(QString()), std::nullopt,
                                      QStringLiteral("Copy the network address"), m_header));
        // The reason is written out in the header for these two states. In other states it goes to
        // the pill alone.
        if ((word == QLatin1String("error") || word == QLatin1String("disabled")) && on->statusReason)
            h->addWidget(Label::plain(*on->statusReason, PGFont::system(12), Theme::bad(), m_header));
        h->addStretch(1);
        if (m_model->canManage() && word == QLatin1String("running")) {
            auto* add = new PrimaryButton(QStringLiteral("Add device"), m_header);
            connect(add, &QAbstractButton::clicked, this, &PGMeshScreen::openWizard);
            h->addWidget(add);
        }
        m_mainCol->insertWidget(0, m_header);
    }

    // The banner is made once for each body and hidden, not dropped, when there is no error, so
    // the positions below can be counted from it. It sits at 1 under a header and at 0 without
    // one.
    if (!m_banner) {
        m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                                {}, m_body);
        m_mainCol->insertWidget(on ? 1 : 0, m_banner);
    } else {
        m_mainCol->removeWidget(m_banner);
        m_mainCol->insertWidget(on ? 1 : 0, m_banner);
    }
    m_banner->setVisible(m_model->error().has_value());
    if (m_model->error())
        m_banner->setText(*m_model->error());

    // With the network on, the header is at 0 and the banner at 1, so the plan warning goes in at
    // 2. With it off, the banner is at 0 and the enable panel goes in at 1.
    int next = m_mainCol->indexOf(m_banner) + 1;
    // A record that does not state the plan compares unequal to false, so the warning needs an
    // explicit "not Pro".
    if (on && on->pro == false) {
        auto* plan = new RoundedFrame(m_body);
        auto* h = new QHBoxLayout(plan);
        h->setContentsMargins(12, 12, 12, 12);
        h->setSpacing(10);
        auto* mark = new Label(plan);
        mark->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.triangle"), Theme::warn(), 14, devicePixelRatioF()));
        h->addWidget(mark, 0, Qt::AlignVCenter);
        Label* t = Label::plain(QStringLiteral("The owner's plan is no longer Pro. The network keeps running and devices "
                                                "stay connected, but Mesh can't be turned on for more services, or back "
                                                "on once it is off."),
                                 PGFont::system(12), Theme::alpha(Theme::text(), 0.85), plan);
        t->setWordWrap(true);
        h->addWidget(t, 1);
        if (m_model->isOwner())
            h->addWidget(new PGButton(QStringLiteral("See plans"), PGButton::Kind::Ghost, [this] { openBilling(); }, plan));
        m_plan = plan;
        m_mainCol->insertWidget(next++, m_plan);
    }

    if (!on) {
        // Off: the enable panel, kept while it stays shown so a name being
        // edited survives polls and reloads.
        drop(m_mainCol, m_tabRow);
        // Forgetting the key makes the next renderTabs() build a new row; an unchanged key would
        // send it to the null m_tabRow.
        m_tabRowKey.clear();
        drop(m_mainCol, m_panel);
        m_panelKey.clear();
        if (!m_enable) {
            // These values are read once, when the panel is made. A later record does not reach an
            // enable panel that is already shown.
            PGEnablePanel::Args args;
            args.slug = m_model->slug();
            args.isOwner = m_model->isOwner();
            args.domain = rec.domain.value_or(DefaultDomain);
            args.suggested = rec.suggestedLabel;
            args.pro = rec.pro.value_or(true);
            QPointer<MeshScreenModel> model(m_model);
            args.onEnabled = [model] {
                if (model)
                    model->load();
            };
            args.onBilling = [this] { openBilling(); };
            m_enable = new PGEnablePanel(m_session, std::move(args), m_body);
            m_mainCol->insertWidget(next, m_enable);
        }
        return;
    }
    drop(m_mainCol, m_enable);
    renderTabs(*on);
}

// Updates the tab row and the panel under it. Each has a key that describes what is shown, and the
// widget is replaced only when its key changes, so a poll doesn't disturb a panel in use.
void PGMeshScreen::renderTabs(const PGMeshStatus& on)
{
    const QList<PGMeshTab> tabs = PGMeshTabs::row(m_model->canManage());
    QList<PGSegmented::Option> options;
    QString key;
    for (PGMeshTab t : tabs) {
        options.append({PGMeshTabs::value(t), PGMeshTabs::title(t, on)});
        // The key joins the titles, so tabs titled "Devices" and "Keys" give "Devices|Keys|".
        // Titles are made from the status, and a changed title therefore rebuilds the row.
        key += PGMeshTabs::title(t, on) + QLatin1Char('|');
    }
    int at = m_mainCol->indexOf(m_plan ? m_plan : static_cast<QWidget*>(m_banner)) + 1;
    if (key != m_tabRowKey) {
        drop(m_mainCol, m_tabRow);
        m_tabRow = new PGSegmented(options, PGMeshTabs::value(m_model->tab()), m_body);
        ShownText::setAccessibleName(m_tabRow, QStringLiteral("Mesh tabs"));
        connect(m_tabRow, &PGSegmented::picked, this, [this](const QVariant& v) {
            if (const auto t = PGMeshTabs::fromValue(v.toString()))
                m_model->setTab(*t);
        });
        m_tabRowKey = key;
        m_mainCol->insertWidget(at, m_tabRow, 0, Qt::AlignLeft);
    } else {
        // The tab can also change without a click on the row, as when the Access panel leads to
        // Policy, so the row is set from the model.
        m_tabRow->setValue(PGMeshTabs::value(m_model->tab()));
    }
    at = m_mainCol->indexOf(m_tabRow) + 1;

    const PGMeshTab tab = m_model->tab();
    const bool running = on.status == QStringLiteral("running");
    // These two tabs keep their panel whatever the status. The others need a running network and
    // show the not-running notice instead.
    const bool always = tab == PGMeshTab::Activity || tab == PGMeshTab::Settings;
    if (!running && !always) {
        m_notRunning = new PGMeshNotRunning(
            on, m_model->isOwner(), [this] { m_model->setTab(PGMeshTab::Settings); }, [this] { openBilling(); },
            m_body);
        m_mainCol->insertWidget(at++, m_notRunning);
    }

    // The key is empty when the tab has no panel. A tab with the value "keys" gives "keys-running"
    // while the network runs and an empty key once it stops, which drops the panel. Activity and
    // Settings use the bare value, so a status change leaves their panel in place.
    QString panelKey;
    if (always)
        panelKey = PGMeshTabs::value(tab);
    else if (running && !(tab == PGMeshTab::People && !m_model->canManage()))
        panelKey = PGMeshTabs::value(tab) + QStringLiteral("-running");
    if (panelKey != m_panelKey) {
        drop(m_mainCol, m_panel);
        m_panelKey = panelKey;
        if (!panelKey.isEmpty()) {
            m_panel = buildPanel(tab, on);
            m_mainCol->insertWidget(at, m_panel);
        }
    } else if (auto* settings = qobject_cast<PGMeshSettingsPanel*>(m_panel)) {
        // The settings panel took a copy of the record when it was built, so it is handed the new
        // one. Other panels keep what buildPanel() gave them until their key changes.
        settings->setStatus(on);
    }
    // The column needs one stretch at its end to hold the content at the top. It stays between
    // passes, since widgets are inserted by positions counted from above, so it is added only if
    // the last item isn't one already.
    if (m_mainCol->itemAt(m_mainCol->count() - 1)->spacerItem() == nullptr)
        m_mainCol->addStretch(1);
}

// Makes the panel for one tab and leaves placing it to renderTabs(). What it makes is a child of
// m_body and goes with it if the whole page is swapped.
QWidget* PGMeshScreen::buildPanel(PGMeshTab tab, const PGMeshStatus& on)
{
    switch (tab) {
    case PGMeshTab::Activity:
        return new PGActivityPanel(m_session, m_model->slug(), m_body);
    case PGMeshTab::Settings: {
        PGMeshSettingsPanel::Args args;
        args.slug = m_model->slug();
        args.status = on;
        args.isOwner = m_model->isOwner();
        args.canAdmin = m_model->canManage();
        QPointer<MeshScreenModel> model(m_model);
        // The reloaded record comes back to the open settings panel through setStatus(), so the
        // panel isn't rebuilt after its own change.
        args.onChanged = [model] {
            if (model)
                model->load();
        };
        args.onAddDevice = [this] { openWizard(); };
        args.onBilling = [this] { openBilling(); };
        return new PGMeshSettingsPanel(m_session, std::move(args), m_body);
    }
    case PGMeshTab::People: {
        PGPeoplePanel::Args args;
        args.slug = m_model->slug();
        args.url = on.url.value_or(QString());
        args.canAct = m_model->canManage();
        if (m_session && m_session->user())
            args.meId = m_session->user()->id;
        args.isOwner = m_model->isOwner();
        return new PGPeoplePanel(m_session, std::move(args), m_body);
    }
    case PGMeshTab::Policy: {
        QPointer<MeshScreenModel> model(m_model);
        // The panel is deleted when another tab is picked, but m_policy belongs to the screen, so
        // the next Policy panel gets the same model.
        return new PGPolicyPanel(m_session, m_model->slug(), m_model->canManage(), m_policy, [model] {
            if (model)
                model->load();
        }, m_body);
    }
    case PGMeshTab::Access:
        return new PGAccessPanel(m_session, m_model->slug(), m_model->canManage(),
                                 [this] { m_model->setTab(PGMeshTab::Policy); }, m_body);

    case PGMeshTab::Devices: {
        // The routes card and the devices panel share one box because m_panel tracks a single
        // widget; dropping the box removes both.
        auto* box = new QWidget(m_body);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(14);
        col->addWidget(new PGRoutesCard(m_session, m_model->slug(), m_model->canManage(), box));
        PGDevicesPanel::Args args;
        args.slug = m_model->slug();
        args.canAct = m_model->canManage();
        // The label "home" gives the suffix "home.mesh.internal".
        args.dnsSuffix = on.label.value_or(QString()) + QStringLiteral(".mesh.internal");
        args.onAddDevice = [this] { openWizard(); };
        col->addWidget(new PGDevicesPanel(m_session, std::move(args), box));
        return box;
    }
    case PGMeshTab::Keys:
        return new PGKeysPanel(m_session, m_model->slug(), m_model->canManage(), [this] { openWizard(); }, m_body);
    default:
        // The panels of the other tabs come with their own screens; until
        // then the tab shows its name.
        return new Empty(PGMeshTabs::title(tab, on), m_body);
    }
}
