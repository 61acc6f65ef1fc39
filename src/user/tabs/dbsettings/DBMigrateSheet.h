#pragma once

#include "core/records/database/DBLocation.h"
#include "kit/controls/HeldButton.h"
#include "kit/frames/PGSheet.h"

#include <QAbstractButton>
#include <QList>

#include <functional>
#include <optional>

class DBNote;
class ElideLabel;
class QAbstractButton;
class QVBoxLayout;

// One location of the migration sheet: a plain button over the whole row
// with the place's tile, its name over its second line, and a check mark
// when chosen.
class DBLocationRow : public HeldButton {
    Q_OBJECT
public:
    DBLocationRow(const DBLocation& location, bool selected, QWidget* parent = nullptr);
    QString key() const { return m_key; }
    bool isSelected() const { return m_selected; }
    // The name above the second line ("Your server" or the domain suffix),
    // each on one line cut to the row's width.
    ElideLabel* nameLine() const { return m_name; }
    ElideLabel* detailLine() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
    bool m_selected;
    ElideLabel* m_name = nullptr;
    ElideLabel* m_detail = nullptr;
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

    QList<DBLocationRow*> rows() const;
    QAbstractButton* startButton() const { return m_start; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    bool isWarningShown() const { return m_warning != nullptr; }
    bool isEmptyShown() const { return m_empty != nullptr; }

private:
    Handlers m_handlers;
    QVBoxLayout* m_list = nullptr;
    QAbstractButton* m_start = nullptr;
    QAbstractButton* m_cancel = nullptr;
    QWidget* m_warning = nullptr;
    QWidget* m_empty = nullptr;
    QString m_key; // what the list shows now
};
