#pragma once

#include "kit/frames/PGSheet.h"

#include <QPointer>

class DnsModel;
class PGButton;
class PGFieldLabel;
class PGSelect;
class QAbstractButton;
class Label;
class QLineEdit;
class QWidget;

// The record editor: type, name, content, TTL, and by type the MX priority
// or the Cloudflare proxy button; Save (or Create) sends the form. It edits
// the pane's form only; nothing is sent before Save.
class DnsEditorSheet : public PGSheet {
    Q_OBJECT
public:
    DnsEditorSheet(DnsModel* model, QWidget* parent);
    // Shows the model's state (called on every change).
    void render();

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* contentField() const { return m_content; }
    QLineEdit* priorityField() const { return m_priority; }
    PGSelect* typeSelect() const { return m_type; }
    PGSelect* ttlSelect() const { return m_ttl; }
    QAbstractButton* proxyButton() const { return m_proxy; }
    PGButton* saveButton() const { return m_save; }
    Label* errorLabel() const { return m_error; }
    QWidget* warning() const { return m_warning; }

private:
    QPointer<DnsModel> m_model;
    PGSelect* m_type;
    QLineEdit* m_name;
    PGFieldLabel* m_contentLabel;
    QLineEdit* m_content;
    PGSelect* m_ttl;
    PGFieldLabel* m_priorityBox;
    QLineEdit* m_priority;
    PGFieldLabel* m_proxyBox;
    QAbstractButton* m_proxy;
    QWidget* m_spacer;
    QWidget* m_warning;
    Label* m_error;
    PGButton* m_save;
};
