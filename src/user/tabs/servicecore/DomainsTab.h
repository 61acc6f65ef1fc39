#pragma once

#include "user/drawer/TabView.h"
#include "user/tabs/servicecore/SCAddPortSheet.h"
#include "core/servicecore/SCDomainsModel.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class Card;
class Poller;
class PrimaryButton;
class QComboBox;
class Label;

class QVBoxLayout;

class PGCheckRow;
class SCLine;
class DomainRows;
class SCSpinner;
class SCTiles;
class Spinner;
class StatusLine;
class TabScroll;

// The "Domains" tab of a service's drawer: the generated port domains and
// the user's custom domains with DNS verification, certificates and
// Cloudflare records, the add form, the DNS setup guide, and the health and
// routing cards. The service record and the Cloudflare status are read once;
// the two lists and the uptime every 30 s, counted from the end of a pass.
class DomainsTab : public TabView {
    Q_OBJECT
public:
    static constexpr int PollMs = 30000;
    enum class RowAction { verify, ssl, cloudflare, remove };

    DomainsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    const SCDomainsModel& model() const { return m; }
    Poller* poller() const { return m_poller; }

    // One loading pass outside the loop; `done` runs when it has been applied.
    void load(std::function<void()> done = {});

    // The actions, as the buttons run them.
    void openEditor(const SCPortDomain& d);
    void setEditPrefix(const QString& text);
    void saveEdit(const SCPortDomain& d);
    void cancelEdit();
    void openAddPort();
    void runRowAction(const SCCustomDomain& d, RowAction action);
    void askRemove(const SCCustomDomain& d);
    void addDomain();

    // What tests and screenshots look at.
    SCSpinner* spinner() const { return m_spinner; }
    QWidget* content() const { return m_content; }
    SCTiles* tiles() const { return m_tiles; }
    StatusLine* statusLine() const { return m_status; }
    Card* publicCard() const { return m_pubCard; }
    DomainRows* publicList() const { return m_pubList; }
    DomainRows* customList() const { return m_customList; }
    Card* customCard() const { return m_customCard; }
    QLineEdit* domainField() const { return m_domainField; }
    QComboBox* portMenu() const { return m_portMenu; }
    PrimaryButton* addButton() const { return m_addButton; }
    PGCheckRow* cloudflareCheck() const { return m_cfCheck; }
    Label* cloudflareTip() const { return m_cfTip; }
    QLineEdit* editField() const;
    Label* dnsTargetLabel() const { return m_dnsTarget; }
    QWidget* dnsCopyButton() const { return m_dnsCopy; }
    SCAddPortSheet* addPortSheet() const { return m_sheet; }
    SCLine* healthLine(int i) const;
    SCLine* routingLine(int i) const;

protected:
    void contextChanged() override;

private:
    void start();
    void redraw();
    void redrawPublic();
    void redrawCustom();
    void redrawAddForm();
    QLineEdit* makeEditField();
    void dropEditField();

    SCDomainsModel m;
    Poller* m_poller;
    int m_pass = 0;

    TabScroll* m_scroll;
    SCSpinner* m_spinner;
    QWidget* m_content;
    SCTiles* m_tiles;
    StatusLine* m_status;
    Card* m_pubCard;
    QWidget* m_pubEmpty;
    DomainRows* m_pubList;
    Card* m_customCard;
    QWidget* m_customEmpty;
    DomainRows* m_customList;
    QLineEdit* m_domainField;
    QComboBox* m_portMenu;
    PrimaryButton* m_addButton;
    Spinner* m_addSpinner;
    PGCheckRow* m_cfCheck;
    Label* m_cfTip;
    Label* m_dnsTarget;
    QWidget* m_dnsCopy;
    QList<SCLine*> m_health;
    QList<SCLine*> m_routing;
    QPointer<QLineEdit> m_editField;
    QPointer<SCAddPortSheet> m_sheet;

    // What the row lists were last drawn from (rows are rebuilt only when it
    // changes, so an open editor keeps its focus across reloads).
    struct PubKey {
        QList<SCPortDomain> pub;
        std::optional<QString> editId;
        bool saving = false;
        std::optional<QString> def;
        int pass = 0;
        bool operator==(const PubKey&) const = default;
    };
    struct CustomKey {
        QList<SCCustomDomain> custom;
        QSet<QString> busy;
        bool cf = false;
        std::optional<qint64> port;
        int pass = 0;
        bool operator==(const CustomKey&) const = default;
    };
    std::optional<PubKey> m_pubKey;
    std::optional<CustomKey> m_customKey;
    QList<qint64> m_portOptions;
};
