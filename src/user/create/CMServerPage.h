#pragma once

#include "user/create/CMPage.h"

class CMLocationRows;
class CMScroll;
class PGBusy;
class PrimaryButton;

// "Select Server" of the database flow: radio rows of the locations and the
// Create button ("Create <engine>", "Creating..." while it runs).
class CMServerPage : public CMPage {
    Q_OBJECT
public:
    explicit CMServerPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    CMLocationRows* list() const { return m_list; }
    PrimaryButton* createButton() const { return m_create; }
    bool createBusyShown() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placeBusy();

    QWidget* m_content;
    CMLocationRows* m_list;
    CMScroll* m_scroll;
    PrimaryButton* m_create;
    PGBusy* m_busy;
};
