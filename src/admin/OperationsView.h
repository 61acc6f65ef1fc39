#pragma once

#include "admin/AdminKit.h"
#include "admin/AdminTable.h"
#include "admin/StackedBars.h"
#include "core/Loader.h"
#include "core/admin/AdminRows.h"
#include "core/records/admin/Operations.h"

#include <QPointer>
#include <QWidget>

class Screen;
class Session;

// The operations pane: deploy figures of the window, deploys per day, and
// the services in error, failed deploys, restarting containers, slowest
// deploys and databases whose container disagrees with their state.
class OperationsView : public QWidget {
    Q_OBJECT
public:
    OperationsView(Session* session, AdminKit::OpenCustomer openCustomer, QWidget* parent = nullptr);

    Loader<Operations>* operations() const { return m_ops; }
    Screen* screen() const { return m_screen; }
    StackedBars* chart() const { return m_chart; }
    AdminTable* servicesInError() const { return m_inError; }
    AdminTable* failedDeploys() const { return m_failed; }

    void load();

    // Rows past this many scroll inside their card.
    static constexpr int VisibleRows = 12;

    // The record shown and the rows of its lists, built from it together.
    struct Shown {
        Operations record;
        QList<Admin::Row> inError, failed, restarting, slowest, mismatch;
    };
    static Shown shownOf(const Operations& o);

private:
    void showState();
    // Builds the rows of the latest record (aside when its lists are long),
    // then shows them.
    void prepare();
    void rebuild();

    QPointer<Session> m_session;
    AdminKit::OpenCustomer m_open;
    Loader<Operations>* m_ops;
    Screen* m_screen;
    QPointer<StackedBars> m_chart;
    QPointer<AdminTable> m_inError;
    QPointer<AdminTable> m_failed;
    std::optional<Shown> m_shown;
    quint64 m_builds = 0;
};
