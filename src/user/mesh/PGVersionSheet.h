#pragma once

#include "core/records/mesh/MeshPolicy.h"
#include "kit/frames/PGSheet.h"

#include <functional>

class MeshVersionModel;
class PGButton;
class Label;
class QStackedLayout;
class Session;

// One stored version of the policy: where it came from, its note, the tests
// it skipped, and its text beside the live one; "Open in editor" and "Roll
// back to this" for editors of a version that is not live.
class PGVersionSheet : public PGSheet {
    Q_OBJECT
public:
    struct Args {
        QString slug;
        qint64 version = 0;
        PGMeshPolicy live;
        bool canEdit = false;
        std::function<void()> onClose;
        std::function<void(const PGPolicyVersionDetail&)> onRollback;
        std::function<void(const QString&)> onOpen;
    };
    PGVersionSheet(Session* session, Args args, QWidget* parent = nullptr);

    // The model's flags that follow it while the sheet is open.
    void setState(bool dirty, bool busy);

    MeshVersionModel* model() const { return m_model; }
    PGButton* openButton() const { return m_open; }
    PGButton* rollbackButton() const { return m_rollback; }
    Label* dirtyNote() const { return m_dirtyNote; }
    QWidget* box() const { return m_box; }

private:
    void render();

    Args m_args;
    MeshVersionModel* m_model;
    bool m_dirty = false;
    bool m_busy = false;
    QWidget* m_header;
    Label* m_meta;
    Label* m_drift;
    Label* m_skipped;
    QWidget* m_heads;
    Label* m_liveNote;
    QWidget* m_box;
    QStackedLayout* m_stack;
    QWidget* m_diffHolder = nullptr;
    Label* m_dirtyNote;
    PGButton* m_close;
    PGButton* m_open;
    PGButton* m_rollback;
};
