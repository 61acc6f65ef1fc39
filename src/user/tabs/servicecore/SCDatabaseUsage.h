#pragma once

#include "core/records/servicecore/SCMetrics.h"
#include "core/records/servicecore/SCUsage.h"
#include "user/drawer/TabContext.h"

#include <QHash>
#include <QWidget>

#include <functional>

#include <optional>

class Label;
class Meter;
class PGPlainButton;
class SCSpinner;
class Session;

// The usage of a database: its compute figures, storage, and the metering of
// the billing period. Loaded when shown and on "Refresh Billing Data"; it
// never polls.
class SCDatabaseUsage : public QWidget {
    Q_OBJECT
public:
    SCDatabaseUsage(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    void refresh();
    bool isLoaded() const { return m_loaded; }
    bool isRefreshing() const { return m_refreshing; }
    const std::optional<SCMetrics>& metrics() const { return m_metrics; }
    const std::optional<SCUsage>& usage() const { return m_usage; }
    void setContext(const TabContext& ctx) { m_ctx = ctx; }

    SCSpinner* spinner() const { return m_spinner; }
    QWidget* content() const { return m_content; }
    PGPlainButton* refreshButton() const { return m_refresh; }
    // The shown text of a figure by name ("cpu", "mem", "disk", "accrued",
    // "minutes", "projection", "footer", "Compute (vCPU)"...).
    QString shown(const QString& name) const;
    double cpuBar() const;
    double memBar() const;

private:
    void load(std::function<void()> done);
    void redraw();

    TabContext m_ctx;
    Session* m_session;
    std::optional<SCMetrics> m_metrics;
    std::optional<SCUsage> m_usage;
    bool m_loaded = false;
    bool m_refreshing = false;

    SCSpinner* m_spinner;
    QWidget* m_content;
    PGPlainButton* m_refresh = nullptr;
    QHash<QString, Label*> m_labels;
    Meter* m_cpuBar = nullptr;
    Meter* m_memBar = nullptr;
};
