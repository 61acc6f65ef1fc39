#pragma once

#include "core/serviceconfig/SettingsModel.h"
#include "user/drawer/TabView.h"
#include "user/tabs/serviceconfig/SFCollaborators.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QPointer>

#include <functional>

class PGBanner;
class PGButton;
class QVBoxLayout;
class SFPrivateNetCard;
class SFScanCard;
class SettingsBuild;
class SettingsChips;
class SettingsDanger;
class SettingsGeneral;
class SettingsHealth;
class SettingsLocation;
class SettingsMove;
class SettingsRecent;
class SettingsRegistry;
class SettingsResources;
class StatusLine;
class TabScroll;

// The Settings tab of a service: the sections that render its model
// (SettingsModel) and hand the user's actions to it; the tab loads the model
// each time it comes on screen and answers the model's questions through the
// confirmer.
class SettingsTab : public TabView {
    Q_OBJECT
public:
    SettingsTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    SettingsModel* model() const { return m_model; }
    const SettingsForm& form() const { return m_model->form(); }

    void viewDocs();
    // Types a health-check number ("hcInt", "hcTo", "hcRetry") and commits it, as the user would.
    void setHealthNumber(const QString& key, qint64 value);

    // Every Save button of the tab, by section key.
    PGButton* saveButton(const QString& key) const { return m_parts.buttonFor(key); }
    StatusLine* messageLine(const QString& key) const { return m_parts.lineFor(key); }
    QWidget* sectionsView() const { return m_content; }
    TabScroll* scroll() const { return m_scroll; }
    SFCollaborators* collaborators() const { return m_collab; }
    SFPrivateNetCard* privateNetCard() const { return m_netCard; }
    SFScanCard* scanCard() const { return m_scanCard; }
    QWidget* migrationList() const;
    PGBanner* problemBanner() const { return m_problem; }

protected:
    void showEvent(QShowEvent* event) override;
    void contextChanged() override;

private:
    void build();
    QWidget* buildConfigAsCode();
    QWidget* buildTips();
    void refresh();
    void confirm(const SettingsModel::Ask& ask);
    void present(const SettingsModel::MigAsk& ask);

    SettingsModel* m_model;
    SettingsParts m_parts;

    TabScroll* m_scroll = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_content = nullptr;
    PGBanner* m_problem = nullptr;
    SettingsChips* m_chips = nullptr;
    SettingsGeneral* m_general = nullptr;
    SettingsBuild* m_build = nullptr;
    SettingsHealth* m_health = nullptr;
    SettingsResources* m_resources = nullptr;
    SettingsRegistry* m_registry = nullptr;
    SettingsMove* m_move = nullptr;
    SettingsDanger* m_danger = nullptr;
    SettingsLocation* m_location = nullptr;
    SettingsRecent* m_recent = nullptr;
    SFPrivateNetCard* m_netCard = nullptr;
    SFScanCard* m_scanCard = nullptr;
    QVBoxLayout* m_collabSlot = nullptr;
    QPointer<SFCollaborators> m_collab;
    QString m_collabRepo;
};
