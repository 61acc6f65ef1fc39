#pragma once

#include <QWidget>

class DBGrid;
class DBStudioModel;
class GhostButton;
class Label;
class QStackedLayout;
class QToolButton;
class Session;
class Spinner;

// The right-hand side of the table browser: "Select a table" while none is
// open; else the bar (name, row count, read-only badge, Insert, Refresh), the
// error line, the grid of the shown page and the paging footer. Deleting a
// row asks first; the row is taken when the trash is pressed, so the
// statement addresses that row even if the page changes meanwhile.
class DBGridArea : public QWidget {
    Q_OBJECT
public:
    DBGridArea(DBStudioModel* model, Session* session, QWidget* parent = nullptr);

    DBGrid* grid() const { return m_grid; }
    GhostButton* insertButton() const { return m_insert; }
    GhostButton* refreshButton() const { return m_refresh; }
    QToolButton* previousButton() const { return m_prev; }
    QToolButton* nextButton() const { return m_next; }
    QString rangeText() const;
    QString counterText() const;
    QString badgeText() const;
    QString placeholderText() const;
    QString errorText() const;

    // The grid's actions, as the mouse and the keyboard run them.
    void askDelete(int row);
    void previousPage();
    void nextPage();
    void refresh();
    void insert();

private:
    void showPage();
    void showStatus();
    void showEditing();

    DBStudioModel* m_model;
    Session* m_session;
    QStackedLayout* m_stack;
    Label* m_placeholderError;
    Label* m_placeholder;
    Label* m_name;
    Label* m_count;
    Label* m_badge;
    GhostButton* m_insert;
    GhostButton* m_refresh;
    Spinner* m_spinner;
    QWidget* m_errorBox;
    Label* m_error;
    DBGrid* m_grid;
    Label* m_range;
    Label* m_counter;
    QToolButton* m_prev;
    QToolButton* m_next;
};
