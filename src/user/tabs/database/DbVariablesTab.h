#pragma once

#include "core/Loader.h"
#include "core/records/database/DBDetail.h"
#include "user/drawer/TabView.h"

#include <QList>
#include <QPair>

class DBSegmented;
class GhostButton;
class LogBox;
class StatusLine;
class TabScroll;

// The Variables tab of a database: the environment variables the platform
// sets for it, read-only and sorted by name. "Simple" lists one row per
// variable with its own reveal and copy buttons; "Raw" shows name=value lines
// with one reveal for every secret and "Copy all". Names that look secret
// are hidden behind bullets until revealed; copying always copies the real
// values.
class DbVariablesTab : public TabView {
    Q_OBJECT
public:
    using Pair = QPair<QString, QString>; // name, value as text

    DbVariablesTab(const TabContext& ctx, Session* session, QWidget* parent = nullptr);

    // A name is secret when, lower-cased, it contains "pass", "secret",
    // "token", "key", "url", "uri" or "dsn".
    static bool isSecret(const QString& name);
    // The record's variables as (name, text) sorted by name (Unicode code
    // points of the canonical form; stable). None without a record.
    static QList<Pair> vars(const std::optional<DBDetail>& detail);
    // name=value lines joined with "\n"; secret values are 8 bullets unless
    // `reveal`.
    static QString rawText(const QList<Pair>& vars, bool reveal);
    // The same lines with every value in full.
    static QString copyAllText(const QList<Pair>& vars);
    // Some of the raw text is hidden.
    static bool rawHidden(const QList<Pair>& vars, bool reveal);

    Loader<DBDetail>* detail() const { return m_detail; }
    bool isRaw() const { return m_raw; }
    bool isRawRevealed() const { return m_revealRaw; }
    void setRaw(bool raw);
    void toggleRawReveal();

    DBSegmented* modePicker() const { return m_mode; }
    StatusLine* statusLine() const { return m_status; }
    // The content under the header: the spinner, the Simple box or the Raw view.
    QWidget* contentView() const { return m_content; }
    // The rows of the Simple view, in order.
    QList<QWidget*> rows() const { return m_rows; }
    // The Raw view's text box, reveal button and "Copy all".
    LogBox* rawBox() const { return m_rawBox; }
    GhostButton* rawRevealButton() const { return m_rawReveal; }
    QWidget* copyAllButton() const { return m_copyAll; }

private:
    void rebuild();
    QWidget* buildSimple();
    QWidget* buildRaw();

    Loader<DBDetail>* m_detail;
    bool m_raw = false;
    bool m_revealRaw = false;
    TabScroll* m_scroll = nullptr;
    DBSegmented* m_mode = nullptr;
    StatusLine* m_status = nullptr;
    QWidget* m_content = nullptr;
    QList<QWidget*> m_rows;
    LogBox* m_rawBox = nullptr;
    GhostButton* m_rawReveal = nullptr;
    QWidget* m_copyAll = nullptr;
};
