#pragma once

#include "core/records/create/CMLocation.h"

#include <QList>
#include <QWidget>

class CMRowList;
class CreateMenuModel;
class QVBoxLayout;

// The server locations of the menu's model as rows: in the database form a
// radio row that chooses the location, in the marketplace form a row that
// installs the chosen app there at once (with a mini spinner while it does),
// in the region form a row that creates the chosen repository's service.
// The rows are painted by one list (CMRowList) that grows with them up to
// `maxHeight` and scrolls inside beyond it; above it the spinner of a load.
class CMLocationRows : public QWidget {
    Q_OBJECT
public:
    enum class Form { Database, Marketplace, Region };

    CMLocationRows(CreateMenuModel* model, Form form, int maxHeight, QWidget* parent = nullptr);

    void refresh();
    // The painted rows, in the model's order.
    CMRowList* view() const;
    bool spinnerShown() const;
    bool rowsShown() const;

private:
    CreateMenuModel* m_model;
    Form m_form;
    QVBoxLayout* m_box;
    QWidget* m_spinner = nullptr;
    CMRowList* m_list = nullptr;
    quint64 m_revision = quint64(-1);
};
