#pragma once

#include "user/create/CMPage.h"

class CMRowButton;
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
    // The rows built so far: the first batch, more as the view nears its end.
    QList<CMRowButton*> rows() const { return m_rows; }
    bool spinnerShown() const;
    bool nothingShown() const;

private:
    void rebuild();
    // Builds the next batch of rows.
    void buildMore();

    CMScroll* m_scroll;
    QVBoxLayout* m_list;
    QWidget* m_spinner;
    Label* m_nothing;
    QList<CMRowButton*> m_rows;
    quint64 m_revision = quint64(-1);
};
