#pragma once

#include "user/create/CMPage.h"

class CMRowList;
class CMScroll;
class Label;
class QVBoxLayout;

// "Apps": the marketplace templates of the workspace; a click leads to the
// choice of where to install it.
class CMAppsPage : public CMPage {
    Q_OBJECT
public:
    explicit CMAppsPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    // The templates, painted in the model's order.
    CMRowList* list() const { return m_rows; }
    bool spinnerShown() const;
    bool nothingShown() const;

private:
    CMScroll* m_scroll;
    QVBoxLayout* m_list;
    QWidget* m_spinner;
    Label* m_nothing;
    CMRowList* m_rows;
    quint64 m_revision = quint64(-1);
};
