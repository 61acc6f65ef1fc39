#pragma once

#include "core/records/billing/PGAddons.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class Session;

// The "Add-ons" panel of the billing pane: the add-ons on offer, those held,
// buying one on the payment provider's page in the browser and cancelling
// one. It loads when it is placed and again each time the application
// becomes active (the user coming back from the checkout page), and draws
// nothing until a load has given it add-ons on offer.
class PGAddonsSection : public QWidget {
    Q_OBJECT
public:
    // `onOpened` runs once per buy whose checkout page was handed to the browser.
    PGAddonsSection(Session* session, std::function<void()> onOpened, QWidget* parent = nullptr);

    void load(std::function<void()> done = {});
    void buy(const QString& kind);
    void cancel(const QString& kind);

    const QList<PGAddons::Available>& available() const { return m_available; }
    const QList<PGAddons::Held>& held() const { return m_held; }
    bool isLoading() const { return m_loading; }
    // Whether the panel is drawn (a load gave add-ons on offer).
    bool hasPanel() const { return !m_loading && !m_available.isEmpty(); }
    std::optional<QString> busy() const { return m_busy; }
    QString interval() const { return m_interval; }
    void setInterval(const QString& interval);
    std::optional<QString> error() const { return m_error; }

    // Texts of one row, as shown.
    static QString holdingLine(const PGAddons::Held& h);
    // The pill of a row not held under the yearly choice ("save $20"); none
    // without a saving.
    static std::optional<QString> savingText(const PGAddons::Available& a);

private:
    void rebuild();
    QWidget* row(const PGAddons::Available& a);
    // The first holding of each kind, looked up per row.
    void indexHeld();

    QPointer<Session> m_session;
    std::function<void()> m_onOpened;
    QList<PGAddons::Available> m_available;
    QList<PGAddons::Held> m_held;
    QHash<QString, qsizetype> m_heldAt; // kind -> its first holding in m_held
    bool m_loading = true;
    std::optional<QString> m_busy;
    QString m_interval = QStringLiteral("yearly");
    std::optional<QString> m_error;
    QVBoxLayout* m_layout;
    QWidget* m_panel = nullptr;
};
