#pragma once

#include "core/records/database/DBLocation.h"
#include "kit/ScrollRows.h"
#include "kit/frames/PGSheet.h"

#include <QAbstractButton>
#include <QList>

#include <functional>
#include <optional>

class DBNote;
class QAbstractButton;
class QVBoxLayout;

// The locations of the migration sheet, painted in a scrolling list
// (kit/ScrollRows: only the locations in view are laid out, painted and told
// to assistive technology, so a server's thousands of places cost what a
// screenful does). Each location is a rounded box pressed as a whole: the
// place's tile, its name over its second line ("Your server" or the domain
// suffix), each cut to the row's width, and a check mark when chosen.
class DBLocationRows : public ScrollRows {
    Q_OBJECT
public:
    static constexpr int RowHeight = 50;
    static constexpr int Gap = 8;

    explicit DBLocationRows(QWidget* parent = nullptr);

    // Lists `locations` with `chosen` marked; the rows are laid out again
    // only when the locations changed (a pick repaints).
    void setLocations(const QList<DBLocation>& locations, const std::optional<QString>& chosen);
    const QList<DBLocation>& locations() const { return m_locations; }
    QString key(int row) const;
    int rowOf(const QString& key) const;
    std::optional<QString> chosen() const { return m_chosen; }
    // Presses the location's row as the pointer does.
    void pick(int row);

signals:
    void picked(const QString& key);

protected:
    int rowCount() const override { return int(m_locations.size()); }
    int rowHeight(int row) const override { return RowHeight + (row > 0 ? Gap : 0); }
    QList<Part> partsOf(int row, int width) const override;
    void paintRow(QPainter& p, int row, const QRect& rect) override;
    void pressed(int row, int part) override;

private:
    QList<DBLocation> m_locations;
    std::optional<QString> m_chosen;
};

// The sheet of a database's migration (the kit's PGSheet): the locations on
// offer (every one but where the database runs), the warning once one is
// chosen, and "Cancel" (also Escape and the window's close) beside "Start
// Migration". It shows what the Settings tab holds and reports the user's
// choices; the tab closes it.
class DBMigrateSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int Width = 440;

    struct Handlers {
        std::function<void(const QString& key)> pick;
        std::function<void()> start;
        std::function<void()> cancel;
    };

    DBMigrateSheet(Handlers handlers, QWidget* parent);

    // Shows `offered` with `target` chosen; `migrating` while the start
    // request runs.
    void setContent(const QList<DBLocation>& offered, const std::optional<QString>& target, bool migrating);

    // The locations on offer (hidden when there are none).
    DBLocationRows* list() const { return m_rows; }
    QAbstractButton* startButton() const { return m_start; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    bool isWarningShown() const { return m_warning != nullptr; }
    bool isEmptyShown() const { return m_empty != nullptr; }

private:
    Handlers m_handlers;
    QVBoxLayout* m_list = nullptr;
    DBLocationRows* m_rows = nullptr;
    QAbstractButton* m_start = nullptr;
    QAbstractButton* m_cancel = nullptr;
    QWidget* m_warning = nullptr;
    QWidget* m_empty = nullptr;
};
