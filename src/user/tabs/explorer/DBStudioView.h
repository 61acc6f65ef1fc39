#pragma once

#include <QWidget>

class DBGridArea;
class DBQueryEditor;
class DBStudioModel;
class GhostButton;
class DBSegmented;
class Label;
class QLineEdit;
class QListView;
class DBTablesModel;
class QStackedLayout;
class Session;

// The Data Explorer over one model: a header with the mode switch ("Table
// editor" / "SQL editor", or "Collections" / "Query" for MongoDB) and the
// fullscreen button, then the table browser (search, table list, grid area)
// or the query editor. The tab shows one in the drawer and, while fullscreen,
// a second one over the same model in its sheet.
class DBStudioView : public QWidget {
    Q_OBJECT
public:
    DBStudioView(DBStudioModel* model, Session* session, bool fullscreen, QWidget* parent = nullptr);

    // Pressing the fullscreen button (or its shortcut).
    std::function<void()> toggleFullscreen;

    DBStudioModel* model() const { return m_model; }
    DBSegmented* modeSwitch() const { return m_mode; }
    GhostButton* fullscreenButton() const { return m_full; }
    QLineEdit* search() const { return m_search; }
    QListView* tableList() const { return m_list; }
    DBGridArea* gridArea() const { return m_grid; }
    DBQueryEditor* queryEditor() const { return m_query; }
    // The sidebar's line when no table is listed ("Loading…", "No tables"...).
    QString listNote() const;
    // The table list's rows as shown: name and count.
    QStringList listedTables() const;
    // Opens a table as a click on its row does.
    void openTable(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showMode();
    void showTables();

    DBStudioModel* m_model;
    Session* m_session;
    bool m_fullscreen;
    DBSegmented* m_mode;
    GhostButton* m_full;
    QStackedLayout* m_stack;
    QLineEdit* m_search;
    QListView* m_list;
    DBTablesModel* m_tables;
    Label* m_note;
    DBGridArea* m_grid;
    DBQueryEditor* m_query;
};
