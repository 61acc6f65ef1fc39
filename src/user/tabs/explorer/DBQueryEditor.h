#pragma once

#include <QWidget>

class DBGrid;
class DBStudioModel;
class GhostButton;
class DBTablesModel;
class QListView;
class Label;
class PGTextArea;
class QScrollArea;
class QStackedLayout;
class Session;
class Spinner;

// The explorer's query mode: the editor of `sql` (SQL, or a JSON query for
// MongoDB, with collection chips that fill in a find), Run (Ctrl+Return), the
// error block and the results: a read-only grid with its row count, "✓ Query
// executed", or the idle line.
class DBQueryEditor : public QWidget {
    Q_OBJECT
public:
    DBQueryEditor(DBStudioModel* model, Session* session, bool fullscreen, QWidget* parent = nullptr);

    PGTextArea* editor() const { return m_editor; }
    GhostButton* runButton() const { return m_run; }
    DBGrid* grid() const { return m_grid; }
    QString resultText() const;  // the acknowledgement or idle line shown, "" while the grid shows
    QString footerText() const;
    QString errorText() const;
    QStringList chips() const;   // the collection chips' names
    void run();

private:
    void showQuery();
    void showChips();

    DBStudioModel* m_model;
    Session* m_session;
    PGTextArea* m_editor;
    GhostButton* m_run;
    Spinner* m_spinner;
    QWidget* m_chipBar;
    QListView* m_chipList;
    DBTablesModel* m_chips;
    QWidget* m_errorBox;
    Label* m_error;
    QStackedLayout* m_results;
    DBGrid* m_grid;
    Label* m_footer;
    Label* m_line;
};
