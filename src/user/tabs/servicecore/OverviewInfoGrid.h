/*
 * Declares a widget assembled from four private cell builders and filled through show() with an
 * SCOverviewModel. The tab-opening callback goes to the previews, environment and storage
 * builders, while the refresh callback goes to the billing builder alone. The accessors hand out
 * the stored child pointers themselves, so a caller acts on the live control and does not own it.
 */
#pragma once

#include "user/drawer/DrawerTab.h"
#include "user/drawer/TabContext.h"
#include "user/tabs/servicecore/SCGroup.h"

#include <functional>

// Forward declarations are enough here because these types appear only as pointers or references;
// code that calls into a returned control must include that control's own header.
class GhostButton;
class Label;
class QWidget;
class SCLine;
class PGMiniButton;
class PGPlainButton;
class OverviewVolumeRows;
struct SCOverviewModel;

// The Overview's information grid: PR Previews, Environment & Config,
// Storage and Usage & Billing, with buttons to the matching tabs.
class OverviewInfoGrid : public SCGroup {
    Q_OBJECT
public:
    OverviewInfoGrid(const TabContext& ctx, std::function<void(DrawerTab)> open, std::function<void()> refresh,
                     QWidget* parent = nullptr);

    void show(const SCOverviewModel& m);

    // What tests read.
    bool previewsEnabledShown() const;
    GhostButton* viewPreviews() const { return m_viewPreviews; }
    GhostButton* goToSettings() const { return m_goSettings; }
    SCLine* variablesLine() const { return m_vars; }
    SCLine* lastUpdatedLine() const { return m_updated; }
    SCLine* allocatedLine() const { return m_allocated; }
    SCLine* volumesLine() const { return m_volCount; }
    SCLine* usedLine() const { return m_used; }
    // The volumes, each with the space it uses (hidden when there are none).
    OverviewVolumeRows* volumeRows() const { return m_volRows; }
    QWidget* storageButtons() const { return m_storageButtons; }
    QWidget* envButtons() const { return m_envButtons; }
    QString accruedText() const;
    QString projectedText() const;
    SCLine* computeLine() const { return m_compute; }
    SCLine* memoryLine() const { return m_memory; }
    SCLine* diskLine() const { return m_disk; }
    PGPlainButton* refreshButton() const { return m_refresh; }

private:
    // The callbacks arrive by const reference, so a click handler that outlives the builder call
    // has to capture its own copy of the std::function.
    QWidget* previewsCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open);
    QWidget* envCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open);
    QWidget* storageCell(const TabContext& ctx, const std::function<void(DrawerTab)>& open);
    QWidget* billingCell(const std::function<void()>& refresh);

    // Each pointer starts as null, so an accessor for a control that was not built returns null
    // instead of an indeterminate value.
    QWidget* m_enabled = nullptr;
    QWidget* m_disabled = nullptr;
    GhostButton* m_viewPreviews = nullptr;
    GhostButton* m_goSettings = nullptr;
    SCLine* m_vars = nullptr;
    SCLine* m_updated = nullptr;
    SCLine* m_allocated = nullptr;
    SCLine* m_volCount = nullptr;
    SCLine* m_used = nullptr;
    OverviewVolumeRows* m_volRows = nullptr;
    QWidget* m_envButtons = nullptr;
    QWidget* m_storageButtons = nullptr;
    Label* m_accrued = nullptr;
    Label* m_projected = nullptr;
    SCLine* m_compute = nullptr;
    SCLine* m_memory = nullptr;
    SCLine* m_disk = nullptr;
    PGPlainButton* m_refresh = nullptr;
};
