#pragma once

#include "kit/frames/Card.h"

class PGButton;
class Label;
class SFInput;
class SFIntInput;
class StorageModel;

// The Storage tab's form for a new volume: name, size, mount path and owner,
// the monthly estimate and "Create".
class StorageAddForm : public Card {
    Q_OBJECT
public:
    explicit StorageAddForm(StorageModel* model, QWidget* parent = nullptr);

    void refresh();

private:
    StorageModel* m;
    SFInput* m_nameInput;
    SFIntInput* m_sizeInput;
    SFInput* m_mountInput;
    SFInput* m_ownerInput;
    Label* m_estimate;
    PGButton* m_createButton;
};
