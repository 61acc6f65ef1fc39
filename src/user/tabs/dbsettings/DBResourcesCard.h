#pragma once

#include "core/database/DBResources.h"
#include "core/paths/ApiPath.h"
#include "kit/frames/RoundedFrame.h"

#include <QString>

class DBResourceStepper;
class PGButton;
class Label;
class QVBoxLayout;
class RequestScope;
class Session;

// The resources card of a database's Settings tab: the most CPU and memory
// the database may use, picked from fixed steps, with the monthly cost of
// that ceiling at full use. Changing them is a PRO feature: on any other plan
// (or when the plan cannot be read) the card is locked. Saving asks first and
// runs to its end even when the card goes away.
class DBResourcesCard : public RoundedFrame {
    Q_OBJECT
public:
    DBResourcesCard(Session* session, const ApiPath& base, QWidget* parent = nullptr);

    const DBResources& state() const { return m_state; }

    // Reads the plan and then the current limits (each showing of the card
    // does; a load still running is dropped).
    void load();
    // The steppers' choices, as the controls report them.
    void pickCpu(int index);
    void pickMem(int index);
    // The Save button: asks, and saves on the answer.
    void askSave();

    DBResourceStepper* cpuStepper() const { return m_cpu; }
    DBResourceStepper* memStepper() const { return m_mem; }
    PGButton* saveButton() const { return m_save; }
    QString estimateText() const;
    bool isBadgeShown() const;
    bool areSteppersEnabled() const;
    // The notes shown under the estimate, in order.
    QStringList notes() const;

signals:
    // The load ended (plan and limits both answered, whatever they said).
    void loaded();
    // A save ended.
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void refresh();

    Session* m_session;
    ApiPath m_base;
    DBResources m_state;
    RequestScope* m_loadScope;

    QWidget* m_badge = nullptr;
    QWidget* m_steppers = nullptr;
    DBResourceStepper* m_cpu = nullptr;
    DBResourceStepper* m_mem = nullptr;
    Label* m_estimate = nullptr;
    PGButton* m_save = nullptr;
    QVBoxLayout* m_notes = nullptr;
    QString m_notesKey;
};
