#pragma once

#include <QWidget>

#include <functional>

class MeshAccessModel;
class MeshTable;
class PGBanner;
class PGButton;
class PGPanel;
class PGSelect;
class Label;
class QStackedLayout;
class Session;

// The Access tab: which devices reach which, on which ports and because of
// which rules, as the server worked it out from the live policy; one device
// at a time or the whole network; what was not worked out; the rules; and
// a check by the network itself (Verify).
class PGAccessPanel : public QWidget {
    Q_OBJECT
public:
    PGAccessPanel(Session* session, QString slug, bool canAct, std::function<void()> onOpenPolicy,
                  QWidget* parent = nullptr);

    MeshAccessModel* model() const { return m_model; }
    PGBanner* banner() const { return m_banner; }
    PGPanel* pathsPanel() const { return m_paths; }
    PGSelect* picker() const { return m_picker; }
    PGButton* verifyButton() const { return m_verify; }
    QWidget* verifyBox() const { return m_verifyBox; }
    Label* verifyTitle() const { return m_verifyTitle; }
    Label* verifyDetail() const { return m_verifyDetail; }
    Label* notWorkedOut() const { return m_notWorked; }
    MeshTable* fromRows() const { return m_fromRows; }
    MeshTable* toRows() const { return m_toRows; }
    Label* fromEmpty() const { return m_fromEmpty; }
    Label* toEmpty() const { return m_toEmpty; }
    Label* fromCaption() const { return m_fromCaption; }
    Label* toCaption() const { return m_toCaption; }
    MeshTable* ruleRows() const { return m_ruleRows; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    MeshAccessModel* m_model;
    bool m_canAct;
    bool m_started = false;
    QStackedLayout* m_stack;
    PGBanner* m_banner;
    QWidget* m_content;
    PGPanel* m_paths;
    PGSelect* m_picker;
    PGButton* m_verify = nullptr;
    QWidget* m_verifyBox;
    Label* m_verifyTitle;
    Label* m_verifyDetail;
    Label* m_verifySelf;
    QWidget* m_notWorkedBox;
    Label* m_notWorked;
    Label* m_fromCaption;
    MeshTable* m_fromRows;
    Label* m_fromEmpty;
    Label* m_toCaption;
    MeshTable* m_toRows;
    Label* m_toEmpty;
    Label* m_noRules;
    MeshTable* m_ruleRows;
};
