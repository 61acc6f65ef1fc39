#pragma once

#include "core/records/dns/DnsRecords.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class DnsAccountPopup;
class DnsConnectCard;
class DnsEditorSheet;
class DnsImportSheet;
class DnsModel;
class DnsRecordPane;
class DnsZoneColumn;
class DnsZoneSheet;
class Nav;
class PGBanner;
class QToolButton;
class Screen;
class Session;

// The "Domains" pane: DNS zones and records in the user's connected
// Cloudflare accounts, always through the platform's server. The accounts
// belong to the user, not to a workspace, but the shell builds the pane anew
// for each workspace, so it starts from a fresh state and loads everything
// again.
//
// The state and every request live in DnsModel (core); the pane draws it and
// changes the widgets it has on every change instead of rebuilding them.
class DomainsPage : public QWidget {
    Q_OBJECT
public:
    // The platform's documentation site, opened by the "Documentation" icon.
    static QString documentationUrl();
    // The widest the account button's text and an account's submenu title are.
    static constexpr int AccountTextWidth = 220;
    static constexpr int AccountMenuTitleWidth = 360;

    explicit DomainsPage(Session* session, Nav* nav, QWidget* parent = nullptr);
    ~DomainsPage() override;

    DnsModel* model() const { return m_model; }
    Screen* screen() const { return m_screen; }
    QToolButton* accountButton() const { return m_accounts; }
    // The account button's pop-up while it is open (null: closed).
    DnsAccountPopup* accountPopup() const;
    // Opens the account pop-up (as a click on the account button does).
    DnsAccountPopup* openAccountPopup();
    PGBanner* banner() const { return m_banner; }
    DnsConnectCard* connectCard() const { return m_connect; }
    QWidget* browser() const { return m_browser; }
    DnsZoneColumn* zoneColumn() const { return m_zoneColumn; }
    DnsRecordPane* recordPane() const { return m_records; }
    // The open sheets (null while closed).
    DnsEditorSheet* editorSheet() const;
    DnsImportSheet* importSheet() const;
    DnsZoneSheet* zoneSheet() const;

private:
    void render();
    void renderAccounts();
    void confirmDisconnect(const PGCFAccount& account);
    void presentSheets();

    QPointer<Session> m_session;
    QPointer<Nav> m_nav;
    DnsModel* m_model;
    Screen* m_screen;
    QToolButton* m_accounts;
    PGBanner* m_banner;
    QWidget* m_loading;
    DnsConnectCard* m_connect;
    QWidget* m_browser;
    DnsZoneColumn* m_zoneColumn;
    DnsRecordPane* m_records;
    QPointer<DnsEditorSheet> m_editor;
    QPointer<DnsImportSheet> m_import;
    QPointer<DnsZoneSheet> m_zone;
    QPointer<DnsAccountPopup> m_popup;
    QString m_accountText;             // what the account button was set from
    QList<PGCFAccount> m_popupAccounts; // what the open pop-up was given
};
