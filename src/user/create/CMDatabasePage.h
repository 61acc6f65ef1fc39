#pragma once

#include "user/create/CMPage.h"

class CMRowButton;

// "Select Database": one row per engine of the fixed table.
class CMDatabasePage : public CMPage {
    Q_OBJECT
public:
    explicit CMDatabasePage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override {}
    QList<CMRowButton*> rows() const { return m_rows; }

private:
    QList<CMRowButton*> m_rows;
};
