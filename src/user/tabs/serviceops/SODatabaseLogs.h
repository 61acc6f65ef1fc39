#pragma once

#include "core/paths/ApiPath.h"

#include <QWidget>

class GhostButton;
class LogBox;
class PGCopyButton;
class QStackedLayout;
class Session;
class SOSpinner;
class Empty;

// A database's most recent log text (the last 100 lines as the server sends
// them), with Copy and Refresh. Any failure shows "Failed to load logs".
class SODatabaseLogs : public QWidget {
    Q_OBJECT
public:
    SODatabaseLogs(const ApiPath& base, Session* session, QWidget* parent = nullptr);

    void load();

    QString logs() const { return m_logs; }
    bool isLoading() const { return m_loading; }
    // "spinner", "empty" or "text": what the body shows.
    QString shown() const;
    GhostButton* refreshButton() const { return m_refresh; }
    PGCopyButton* copyButton() const { return m_copy; }
    LogBox* box() const { return m_box; }

signals:
    void loaded();

private:
    void refresh();

    ApiPath m_base;
    Session* m_session;
    QString m_logs;
    bool m_loading = true;
    GhostButton* m_refresh;
    PGCopyButton* m_copy;
    QStackedLayout* m_stack;
    SOSpinner* m_spinner;
    Empty* m_empty;
    LogBox* m_box;
};
