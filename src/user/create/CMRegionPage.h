#pragma once

#include "user/create/CMPage.h"

class CMHeader;
class CMLocationRows;
class CMScroll;
class QAbstractButton;
class Label;
class CMRowList;

// "Select Region": the chosen repository with its branch menu, and the
// locations; a click on one creates the service there ("Creating service..."
// covers the page meanwhile).
class CMRegionPage : public CMPage {
    Q_OBJECT
public:
    explicit CMRegionPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;

    CMLocationRows* list() const { return m_list; }
    QAbstractButton* branchButton() const { return m_branchButton; }
    // The branch picker as it would open now, not shown yet (the caller owns
    // it), and its list of branches.
    QWidget* branchPicker();
    static CMRowList* branchList(QWidget* picker);
    bool overlayShown() const;
    QString branchShown() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CMHeader* m_header;
    QWidget* m_strip;
    Label* m_repoName;
    QAbstractButton* m_branchButton;
    CMLocationRows* m_list;
    CMScroll* m_scroll;
    QWidget* m_overlay;
};
