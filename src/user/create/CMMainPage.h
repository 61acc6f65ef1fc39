#pragma once

#include "user/create/CMPage.h"

class CMMainItem;

// The first page: the heading "DEPLOY SERVICE" and one entry per flow (the
// Windows entry for platform administrators only).
class CMMainPage : public CMPage {
    Q_OBJECT
public:
    explicit CMMainPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    // The entries shown, in order.
    QList<CMMainItem*> items() const;

private:
    QList<CMMainItem*> m_items;
    CMMainItem* m_windows;
};
