#pragma once

#include <QWidget>

class CreateMenuModel;

// One page of the create menu. Pages are built once and re-read the model's
// state in refresh() after every change.
class CMPage : public QWidget {
    Q_OBJECT
public:
    CMPage(CreateMenuModel* model, QWidget* parent = nullptr);

    virtual void refresh() = 0;
    // The page came into view (focus goes where the page wants it).
    virtual void shown() {}

protected:
    CreateMenuModel* m_model;
};
