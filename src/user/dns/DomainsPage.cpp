/*
 * Lays out the DNS pane once and afterwards only shows, hides and updates its parts. DnsModel
 * holds the state: the widgets call it, it emits changed, and render() passes the new state to the
 * header, banner, connect card, zone column, record pane and sheets. The account pop-up and the
 * three sheets exist only while open and are held by QPointer, so their deletion elsewhere leaves
 * null. The pop-up opens on a click, whereas the sheets follow flags in the state.
 */
#include "user/dns/DomainsPage.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "core/UrlOpener.h"
#include "core/dns/DnsModel.h"
#include "core/dns/DnsRules.h"
#include "kit/Confirmer.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/controls/ButtonLook.h"
#include "user/dns/DnsAccountPopup.h"
#include "user/dns/DnsConnectCard.h"
#include "user/dns/DnsEditorSheet.h"
#include "user/dns/DnsImportSheet.h"
#include "user/dns/DnsRecordPane.h"
#include "user/dns/DnsZoneColumn.h"
#include "user/dns/DnsZoneSheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The zone column and the record pane side by side, 1 px apart over the
// border colour, in a rounded frame with a hairline edge.
class Browser : public RoundedFrame {
public:
    explicit Browser(QWidget* parent) : RoundedFrame(8, Theme::border(), Theme::border(), parent) {}
};

} // namespace

QString DomainsPage::documentationUrl() { return QStringLiteral("https://bremlo.example/docs/domains"); }

// The model is created in the initialiser list because the connect card, zone column and record
// pane built below all take it. It is a child of the page and so goes with it.
DomainsPage::DomainsPage(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_model(new DnsModel(session, this)),
      m_screen(new Screen(QStringLiteral("Domains & DNS"), this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_screen);
    m_screen->setSubtitle(QStringLiteral("DNS records across your Cloudflare accounts."));
    m_screen->setRefreshable(false);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* header = new QWidget(content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_accounts = new QToolButton(header);
    m_accounts->setObjectName(QStringLiteral("accountMenu"));
    m_accounts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_accounts->setFont(PGFont::system(12));
    m_accounts->setFixedHeight(26);
    m_accounts->setIcon(Icons::get(QStringLiteral("circle.fill"), Theme::brand()));
    m_accounts->setIconSize(QSize(6, 6));
    ButtonLook::Look raised;
    raised.text = Theme::text();
    raised.fill = Theme::raised();
    raised.stroke = Theme::border();
    raised.radius = 6;
    raised.padding = QMargins(8, 0, 8, 0);
    raised.menuArrow = false;
    ButtonLook::apply(m_accounts, raised);
    // The accounts open in a pop-up of their own, not a menu: a menu lays
    // out and paints an item per account, and a user may have thousands.
    ShownText::setAccessibleDescription(m_accounts, QStringLiteral("Opens the list of connected accounts"));
    connect(m_accounts, &QToolButton::clicked, this, [this] { openAccountPopup(); });
    row->addWidget(m_accounts);
    row->addWidget(new PGIcon(QStringLiteral("arrow.up.right.square"), Theme::muted(), QStringLiteral("Documentation"),
                              [] { UrlOpener::openHttps(documentationUrl()); }, header));
    col->addWidget(header);

    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                            [this] { m_model->clearError(); }, content);
    col->addWidget(m_banner);

    m_loading = new LoadingRow(LoadingRow::Look{QMargins(40, 40, 40, 40), 16, {}, false, {}}, std::nullopt, content);
    col->addWidget(m_loading);

    m_connect = new DnsConnectCard(m_model, content);
    col->addWidget(m_connect);

    m_browser = new Browser(content);
    m_browser->setObjectName(QStringLiteral("browser"));
    auto* br = new QHBoxLayout(m_browser);
    // The one-pixel margins and spacing leave the frame's fill uncovered, which draws the outer
    // edge and the line between the two columns.
    br->setContentsMargins(1, 1, 1, 1);
    br->setSpacing(1);
    m_zoneColumn = new DnsZoneColumn(m_model, m_browser);
    br->addWidget(m_zoneColumn);
    m_records = new DnsRecordPane(m_model, m_browser);
    br->addWidget(m_records, 1);
    col->addWidget(m_browser);
    col->addStretch(1);
    m_screen->setContent(content);

    // Order matters: the connection comes first so that changes made by loadAccounts() are drawn,
    // and the direct render() gives the widgets their right visibility before any change arrives.
    connect(m_model, &DnsModel::changed, this, &DomainsPage::render);
    render();
    m_model->loadAccounts();
}

DomainsPage::~DomainsPage()
{
    // The sheets go with the page; the model need not hear them close.
    PGSheet::release(this);
}

DnsEditorSheet* DomainsPage::editorSheet() const { return m_editor; }
DnsImportSheet* DomainsPage::importSheet() const { return m_import; }
DnsZoneSheet* DomainsPage::zoneSheet() const { return m_zone; }
DnsAccountPopup* DomainsPage::accountPopup() const { return m_popup; }

// Updates the account button and, if it is open, the pop-up. Both are compared with what they were
// last given, so the many renders caused by zones or records cost no text measuring or list
// rebuilding here.
void DomainsPage::renderAccounts()
{
    const DnsModel::State& s = m_model->state();
    const std::optional<PGCFAccount> active = m_model->activeAccount();
    // The account's e-mail or name is the server's text: the button shows
    // its slice elided to a bounded width (the count of the other accounts
    // stays at its end), so a long one neither costs a whole layout nor
    // pushes the browser's columns off the window. The tooltip has the rest.
    QString text = ShownText::held(DnsRules::accountButtonName(active));
    // The button names one account and counts the rest: with three connected, the name is followed
    // by "+2".
    if (s.accounts.size() >= 2)
        text += QStringLiteral("  +") + QString::number(s.accounts.size() - 1);
    if (text != m_accountText) {
        m_accountText = text;
        const QFontMetrics fm(m_accounts->font());
        // The tooltip is filled only when the text was really shortened; otherwise it would repeat
        // the button.
        const bool cut = ShownText::elided(fm, text, Qt::ElideMiddle, AccountTextWidth) != text;
        // Qt reads a single & in button text as a shortcut marker, so each is doubled to be shown.
        // This happens after eliding, so that the width is measured on the text as it appears.
        m_accounts->setText(
            ShownText::elided(fm, text, Qt::ElideMiddle, AccountTextWidth).replace(QLatin1Char('&'), QStringLiteral("&&")));
        m_accounts->setToolTip(plainTip(cut ? text : QString()));
        ShownText::setAccessibleName(m_accounts, QStringLiteral("Cloudflare accounts: ") + text);
    }
    if (m_popup && s.accounts != m_popupAccounts) {
        m_popupAccounts = s.accounts;
        // Once the last account is gone there is nothing to list, so the pop-up closes instead of
        // standing empty.
        if (s.accounts.isEmpty())
            m_popup->close();
        else
            m_popup->setAccounts(s.accounts);
    }
}

// Returns null without opening anything when no account is connected or the button is not visible,
// since the pop-up is attached to the button. An already open pop-up is closed and replaced, so
// callers should use the returned pointer and not an earlier one.
DnsAccountPopup* DomainsPage::openAccountPopup()
{
    const QList<PGCFAccount>& accounts = m_model->state().accounts;
    if (accounts.isEmpty() || !m_accounts->isVisible())
        return nullptr;
    if (m_popup)
        m_popup->close();
    // Records what the pop-up starts with, so the next renderAccounts() does not hand it the same
    // list again.
    m_popupAccounts = accounts;
    auto* popup = new DnsAccountPopup(accounts, AccountMenuTitleWidth, m_accounts);
    connect(popup, &DnsAccountPopup::disconnectChosen, this, &DomainsPage::confirmDisconnect);
    connect(popup, &DnsAccountPopup::connectChosen, this, [this] { m_model->setShowAdd(true); });
    // Set before present(), so that a render during the showing already finds the pop-up.
    m_popup = popup;
    popup->present();
    return popup;
}

// Asks first and disconnects only on confirmation. The account is captured by value because the
// reference may no longer be valid when the answer comes.
void DomainsPage::confirmDisconnect(const PGCFAccount& a)
{
    Confirmer::confirm(this,
                       {QStringLiteral("Disconnect \"") + a.label + QStringLiteral("\"?"),
                        QStringLiteral("The token is removed from Bremlo; DNS records stay untouched."),
                        QStringLiteral("Disconnect"), true},
                       this, [this, a] { m_model->disconnect(a); });
}

// Runs on every change of the model. While the accounts load, the loading row stands in for both
// the connect card and the browser; afterwards those two are independent, so a user with accounts
// who adds another sees both. Hidden parts are rendered too, which keeps them current for when
// they appear.
void DomainsPage::render()
{
    const DnsModel::State& s = m_model->state();
    m_screen->setLoading(s.zonesLoading > 0 || s.recordsLoading > 0);
    m_accounts->setVisible(!s.accounts.isEmpty());
    renderAccounts();
    m_banner->setVisible(s.err.has_value());
    m_banner->setText(s.err.value_or(QString()));
    m_loading->setVisible(s.loading);
    m_connect->setVisible(!s.loading && s.showAdd);
    m_browser->setVisible(!s.loading && !s.accounts.isEmpty());
    m_connect->render();
    m_zoneColumn->render();
    m_records->render();
    presentSheets();
}

// Makes the open sheets match the state's three flags, creating, updating or closing each as
// needed.
void DomainsPage::presentSheets()
{
    const DnsModel::State& s = m_model->state();
    // However a sheet goes (its buttons, Escape, the window's close, being
    // dismissed or deleted), the model hears it and the sheet opens again.
    auto sync = [this](auto& sheet, bool open, auto make, void (DnsModel::*close)()) {
        // Copied to a local so that the closing callback holds the model itself and does not go
        // through the page.
        DnsModel* model = m_model;
        if (auto* made = PGSheet::keep(sheet, open, this, make, [model, close] { (model->*close)(); }))
            made->present();
        else if (sheet)
            sheet->render();
    };
    sync(m_editor, s.editorOpen, [this] { return new DnsEditorSheet(m_model, this); }, &DnsModel::closeEditor);
    sync(m_import, s.importOpen, [this] { return new DnsImportSheet(m_model, this); }, &DnsModel::closeImport);
    sync(m_zone, s.zoneModalOpen, [this] { return new DnsZoneSheet(m_model, this); }, &DnsModel::closeZoneSheet);
}
