#pragma once

#include "core/records/mesh/MeshPeople.h"
#include "kit/frames/PGSheet.h"

#include <functional>

class PGButton;
class QLineEdit;

// "Block <name>?": what a block does and leaves alone, and an optional
// reason. The sheet sends nothing: `onBlock` gets the reason trimmed of
// spaces and tabs, and the caller closes the sheet when its request ends.
class PGBlockSheet : public PGSheet {
    Q_OBJECT
public:
    PGBlockSheet(const PGPerson& person, std::function<void()> onClose, std::function<void(const QString&)> onBlock,
                 QWidget* parent = nullptr);

    void setBusy(bool busy);
    QLineEdit* reasonField() const { return m_reason; }
    PGButton* blockButton() const { return m_block; }
    PGButton* cancel() const { return m_cancel; }
    static QString explanation(const PGPerson& person);

private:
    QLineEdit* m_reason;
    PGButton* m_cancel;
    PGButton* m_block;
};
