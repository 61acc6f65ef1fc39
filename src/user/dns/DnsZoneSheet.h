#pragma once

#include "kit/frames/PGSheet.h"

#include <QPointer>

class DnsModel;
class PGButton;
class PGFieldLabel;
class PGSelect;
class Label;
class QLineEdit;
class QListWidget;
class QShortcut;
class QWidget;

// Zone creation: the account (when two or more are connected) and the
// domain; once created, the nameservers to set at the registrar, each copied
// with a click.
class DnsZoneSheet : public PGSheet {
    Q_OBJECT
public:
    DnsZoneSheet(DnsModel* model, QWidget* parent);
    void render();

    QLineEdit* domainField() const { return m_domain; }
    PGSelect* accountSelect() const { return m_account; }
    PGButton* createButton() const { return m_create; }
    PGButton* doneButton() const { return m_done; }
    Label* errorLabel() const { return m_error; }
    // The nameservers, one row each; a click (or Return) on a row copies it.
    QListWidget* nameServerList() const { return m_nsList; }

private:

    QPointer<DnsModel> m_model;
    QWidget* m_form;
    PGFieldLabel* m_accountBox;
    PGSelect* m_account;
    QLineEdit* m_domain;
    Label* m_error;
    QWidget* m_result;
    Label* m_nsEmpty;
    QListWidget* m_nsList;
    std::optional<QList<QString>> m_shownNs;
    QList<QString> m_accountIds;
    PGButton* m_cancel;
    PGButton* m_create;
    PGButton* m_done;
    QShortcut* m_doneKey;
};
