#pragma once

#include "kit/frames/PGSheet.h"

#include <functional>

class MeshRuleModel;
class MeshRowsModel;
class MeshTable;
class PGButton;
class PGChooser;
class PGSegmented;
class Label;
class LogBox;
class QLineEdit;
class Session;

// "Add a rule": templates, who / may reach / ports / why, the server's
// preview as a coloured unified diff, and the add. The caller closes the
// sheet and reloads the policy in `onAdded`.
class PGRuleSheet : public PGSheet {
    Q_OBJECT
public:
    PGRuleSheet(Session* session, const QString& slug, const QString& content, const QString& pendingTag,
                std::function<void()> onClose, std::function<void()> onAdded, QWidget* parent = nullptr);

    MeshRuleModel* model() const { return m_model; }
    MeshTable* templateList() const { return m_templates; }
    PGChooser* who() const { return m_who; }
    PGChooser* reach() const { return m_reach; }
    PGSegmented* portMode() const { return m_mode; }
    QLineEdit* customPorts() const { return m_custom; }
    QLineEdit* noteField() const { return m_note; }
    Label* summary() const { return m_summary; }
    LogBox* diffBox() const { return m_diff; }
    Label* errorLabel() const { return m_error; }
    PGButton* primary() const { return m_primary; }

private:
    void render();

    MeshRuleModel* m_model;
    QWidget* m_templatesBox;
    MeshTable* m_templates;
    PGChooser* m_who;
    PGChooser* m_reach;
    PGSegmented* m_mode;
    QLineEdit* m_custom;
    QLineEdit* m_note;
    QWidget* m_previewBox;
    Label* m_summary;
    LogBox* m_diff;
    Label* m_error;
    PGButton* m_cancel;
    PGButton* m_primary;
};
