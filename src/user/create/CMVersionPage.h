#pragma once

#include "user/create/CMPage.h"

class CMHeader;
class CMRowButton;
class CMWhiteButton;
class QVBoxLayout;

// The chosen engine's versions as radio rows, and "Select Server".
class CMVersionPage : public CMPage {
    Q_OBJECT
public:
    explicit CMVersionPage(CreateMenuModel* model, QWidget* parent = nullptr);

    void refresh() override;
    QList<CMRowButton*> rows() const { return m_rows; }
    CMWhiteButton* selectServer() const { return m_next; }

private:
    void rebuild();

    QWidget* m_body;
    QWidget* m_headerSlot;
    QVBoxLayout* m_headerBox;
    CMHeader* m_header = nullptr;
    QVBoxLayout* m_list;
    CMWhiteButton* m_next;
    QList<CMRowButton*> m_rows;
    QString m_engine; // the engine the rows were built for
};
