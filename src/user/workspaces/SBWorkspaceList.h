#pragma once

#include "user/workspaces/SBPanel.h"
#include "user/workspaces/SBWorkspaceRow.h"
#include "user/workspaces/WorkspaceRowsModel.h"
#include "kit/PaintedItems.h"

#include <QListView>
#include <QPointer>
#include <QWidget>

#include <optional>

class PGBusy;
class QKeyEvent;
class Label;
class QListView;
class QVBoxLayout;
class SBField;
class SBIconButton;
class SBSolidButton;
class WorkspaceSwitcher;

// The list of workspace lines. Its own class, so that assistive technology
// asks the list for its painted parts (see SBWorkspaceList) rather than
// treating it as a plain list of lines.
class SBWorkspaceRows : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
};

// The popover's list mode: a header with the count, "New" and close; a card
// for the current workspace with its panel buttons; the search field; the
// workspaces with their section labels (pinned first); and the key hints.
// It draws from the switcher's state and sends every action back to it.
// The rows are painted by a delegate; from the keyboard Up and Down walk the
// workspaces, Home and End go to the first and the last, Page Up and Page
// Down a view's height, Left and Right walk a row's choose, pin and
// delete/leave parts, and Return or Space presses the part. Assistive
// technology sees each part of the rows in view as a button with its text.
class SBWorkspaceList : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int maxListHeight = 360;
    static constexpr int focusDelayMs = 80;
    // The most lines the view shows at once (its height over the thinnest
    // line): what assistive technology is told of at a time.
    static constexpr int mostLinesInView = maxListHeight / 10 + 2;

    SBWorkspaceList(WorkspaceSwitcher* owner, QWidget* parent = nullptr);

    SBField* searchField() const { return m_search; }
    PGBusy* spinner() const { return m_spinner; }
    Label* countLabel() const { return m_count; }
    SBSolidButton* newButton() const { return m_new; }
    SBIconButton* closeButton() const { return m_close; }
    QWidget* currentCard() const { return m_card; }
    // The current card's panel buttons, in order.
    QList<SBIconButton*> panelButtons() const;
    QListView* rowsView() const { return m_rows; }
    WorkspaceRowsModel* rowsModel() const { return m_model; }
    SBWorkspaceRow* rowDelegate() const { return m_delegate; }

    // Presses a part of a row as the pointer would (press and release).
    void activate(int row, SBWorkspaceRow::HitZone part);

    // Rebuilds everything from the switcher's state.
    void refresh();
    // Refreshes when a change came while the popover was closed.
    void catchUp();

    // The part the keyboard is on (row -1: none).
    int keyboardRow() const { return m_keyRow; }
    SBWorkspaceRow::HitZone keyboardZone() const { return m_keyZone; }

    // Assistive technology: every row's three parts, and the label lines.
    int paintedCount() const override;
    Item paintedItem(int index) const override;
    void paintedAction(int index, const QString& action) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildCard();
    bool rowKey(QKeyEvent* event);
    void moveKeyboard(int row, SBWorkspaceRow::HitZone zone);
    // The painted items of the lines in view, in order: (model row, part),
    // part None for a line.
    QList<std::pair<int, SBWorkspaceRow::HitZone>> items() const;
    // The first and the last line in view (last < first: none).
    std::pair<int, int> rowsInView() const;
    QList<WorkspaceRowsModel::Entry> buildEntries() const;

    WorkspaceSwitcher* m_owner;
    QVBoxLayout* m_column;
    Label* m_count;
    SBSolidButton* m_new;
    SBIconButton* m_close;
    QWidget* m_cardHost;
    QVBoxLayout* m_cardHostLayout;
    QPointer<QWidget> m_card;
    bool m_cardBuilt = false;
    std::optional<Workspace> m_cardWorkspace;
    std::optional<SBPanel> m_cardPanel;
    SBField* m_search;
    PGBusy* m_spinner;
    QListView* m_rows;
    WorkspaceRowsModel* m_model;
    SBWorkspaceRow* m_delegate;
    bool m_behind = false; // the switcher's state changed while the popover was closed
    int m_pressRow = -1;
    SBWorkspaceRow::HitZone m_pressPart = SBWorkspaceRow::HitZone::None;
    int m_keyRow = -1;
    QString m_keyId; // the keyboard's workspace
    SBWorkspaceRow::HitZone m_keyZone = SBWorkspaceRow::HitZone::None;
};
