#pragma once

#include "user/mesh/PGBlockSheet.h"
#include "user/mesh/PGDeviceSheets.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class MeshPeopleModel;
class MeshTable;
class PGBanner;
class PGCode;
class PGPanel;
class Label;
class QMenu;
class QStackedLayout;
class Session;

// The People tab: waiting sign-ins with Approve and Refuse, the people with
// their devices and a menu of actions per row, how people sign devices in,
// and the recent sign-ins. Polls every 15 s while shown and reloads when any
// Mesh panel reports a change.
class PGPeoplePanel : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString slug;
        QString url;
        bool canAct = false;
        std::optional<QString> meId;
        bool isOwner = false;
    };
    PGPeoplePanel(Session* session, Args args, QWidget* parent = nullptr);

    MeshPeopleModel* model() const { return m_model; }
    PGBanner* banner() const { return m_banner; }
    PGPanel* waitingPanel() const { return m_waiting; }
    MeshTable* waitingRows() const { return m_waitingRows; }
    Label* nothingWaiting() const { return m_nothing; }
    MeshTable* peopleRows() const { return m_peopleRows; }
    Label* unlinkedNote() const { return m_unlinked; }
    PGCode* command() const { return m_command; }
    Label* helpNote() const { return m_helpNote; }
    MeshTable* recentRows() const { return m_recentRows; }
    PGBlockSheet* blockSheet() const { return m_block; }
    PGTypeToConfirmSheet* removeSheet() const { return m_remove; }
    // The row menu of person row `row` (people first, then former members).
    QMenu* menuFor(int row);

    static constexpr int WaitingActionColumn = 2; // "Refuse", then "Approve"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderDialogs();

    QPointer<Session> m_session;
    Args m_args;
    MeshPeopleModel* m_model;
    QStackedLayout* m_stack;
    QWidget* m_body;
    PGBanner* m_banner;
    PGPanel* m_waiting;
    Label* m_nothing;
    MeshTable* m_waitingRows;
    MeshTable* m_peopleRows;
    Label* m_noOne;
    Label* m_unlinked;
    PGCode* m_command = nullptr;
    Label* m_addressOnly = nullptr;
    Label* m_helpNote;
    Label* m_noRecent;
    MeshTable* m_recentRows;
    QPointer<PGBlockSheet> m_block;
    QPointer<PGTypeToConfirmSheet> m_remove;
    quint64 m_sheetId = 0;
    quint64 m_askId = 0;
};
