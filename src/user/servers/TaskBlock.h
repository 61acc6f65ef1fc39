#pragma once

#include <QPointer>
#include <QWidget>

class PGButton;
class PGIcon;
class Label;
class ServersModel;
class Session;
class TaskForm;
class TaskList;

// What an open target shows under its line: "Deploy tasks" with refresh and
// "New task", the new-task form while it is open, then the load error with
// "Retry", a spinner, the task list or the empty state.
class TaskBlock : public QWidget {
    Q_OBJECT
public:
    TaskBlock(Session* session, ServersModel* model, const QString& serverId, QWidget* parent = nullptr);
    void refresh();

    TaskForm* form() const { return m_form; }
    TaskList* list() const { return m_list; }
    PGIcon* refreshButton() const { return m_refresh; }
    Label* errorLabel() const { return m_errorText; }
    QWidget* emptyState() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ServersModel* m_model;
    QString m_serverId;
    PGIcon* m_refresh;
    TaskForm* m_form = nullptr;
    QWidget* m_formSlot;
    QWidget* m_errorLine;
    Label* m_errorText;
    QWidget* m_spinner;
    TaskList* m_list;
    QWidget* m_empty;
};
