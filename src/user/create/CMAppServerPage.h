#pragma once

#include "user/create/CMPage.h"

class CMHeader;
class CMLocationRows;
class CMScroll;
class Label;

// "<app> · where?": the locations; a click installs the chosen app there.
// The app's first-run note, when it has one, sits below the list.
class CMAppServerPage : public CMPage {
    Q_OBJECT
public:
    explicit CMAppServerPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    CMLocationRows* list() const { return m_list; }
    CMHeader* header() const { return m_header; }
    // The note shown below the list; "" when none.
    QString noteShown() const;

private:
    CMHeader* m_header;
    CMLocationRows* m_list;
    CMScroll* m_scroll;
    QWidget* m_noteBox;
    Label* m_note;
};
