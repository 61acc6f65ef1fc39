#pragma once

#include "user/create/CMPage.h"

class CMHeader;
class CMRowList;
class CMScroll;
class GhostButton;
class PGBusy;
class Label;
class QLineEdit;
class QVBoxLayout;

// "Select Repository": the search field, the user's repositories (or the
// loading and empty states with "Connect GitHub") and who is connected.
class CMGitHubPage : public CMPage {
    Q_OBJECT
public:
    explicit CMGitHubPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    void shown() override;

    QLineEdit* searchField() const { return m_field; }
    // The repositories, painted in the model's order.
    CMRowList* list() const { return m_rows; }
    bool loadingShown() const;
    bool emptyShown() const;
    bool connectShown() const;
    GhostButton* connectButton() const { return m_connect; }
    QString footerText() const; // "" when the footer is hidden

private:
    CMHeader* m_header;
    QWidget* m_searchBox;
    QLineEdit* m_field;
    PGBusy* m_searchBusy;
    CMScroll* m_scroll;
    QVBoxLayout* m_list;
    QWidget* m_loading;
    QWidget* m_empty;
    GhostButton* m_connect;
    Label* m_connectNote;
    QWidget* m_footer;
    Label* m_footerText;
    CMRowList* m_rows;
    quint64 m_revision = quint64(-1);
};
