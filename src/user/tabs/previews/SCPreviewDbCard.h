#pragma once

#include "core/paths/ApiPath.h"
#include "core/records/previews/SCPreviewDb.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class Card;
class QAbstractButton;
class QComboBox;
class Label;
class Session;
class Spinner;
class StatusLine;

// The first element of the PR Previews tab: what the database settings of
// the service's previews point at (production, production read-only, or an
// anonymised copy per PR) and which database is the source. It reads and
// writes "<service>/preview-db" itself and takes no room when the server
// says the service cannot use it or has no database to offer.
class SCPreviewDbCard : public QWidget {
    Q_OBJECT
public:
    struct Mode {
        QString value;
        QString title;
        QString body;
        QString icon;
        QColor color;
    };
    static const QList<Mode>& modes();

    SCPreviewDbCard(const ApiPath& serviceBase, Session* session, QWidget* parent = nullptr);

    // Whether the mode's cell is locked (the plan does not allow it).
    bool isLocked(const QString& mode) const;
    // The label of a database in the source menu.
    static QString menuLabel(const SCPreviewDb::Db& db);

    // What a click on a mode cell and a choice in the menu do.
    void chooseMode(const QString& mode);
    void chooseSource(const QString& id); // empty: detect from the variables

    // What tests and screenshots look at.
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saves > 0; }
    QString mode() const { return m_mode; }
    QString sourceId() const { return m_sourceId; }
    std::optional<QString> error() const { return m_err; }
    bool isCardShown() const;
    QAbstractButton* modeCell(const QString& mode) const;
    QComboBox* sourceMenu() const { return m_menu; }
    Label* cloneNote() const { return m_cloneNote; }

private:
    void load();
    void save(const QJsonObject& body, const std::function<void()>& apply, std::function<void()> ended);
    void redraw();

    ApiPath m_path;
    Session* m_session;
    std::optional<SCPreviewDb> m_s;
    QString m_mode = QStringLiteral("shared");
    QString m_sourceId;
    int m_saves = 0; // saves running (the menu may start one during another)
    std::optional<QString> m_err;
    bool m_loaded = false;

    QWidget* m_placeholder;
    StatusLine* m_loadError;
    Card* m_card;
    Spinner* m_spinner;
    StatusLine* m_saveError;
    QList<QAbstractButton*> m_cells;
    QWidget* m_sourceRule;
    QWidget* m_source;
    QComboBox* m_menu;
    Label* m_cloneNote;
    QList<QString> m_menuIds;
};
