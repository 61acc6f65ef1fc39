#pragma once

#include "core/records/create/CMLocation.h"

#include <QList>
#include <QWidget>

class CMRowButton;
class CMRadio;
class CreateMenuModel;
class PGBusy;
class Label;
class QVBoxLayout;

// The server locations of the menu's model as rows: in the database form a
// radio row that chooses the location, in the marketplace form a row that
// installs the chosen app there at once (with a mini spinner while it does),
// in the region form a row that creates the chosen repository's service.
class CMLocationRows : public QWidget {
    Q_OBJECT
public:
    enum class Form { Database, Marketplace, Region };

    CMLocationRows(CreateMenuModel* model, Form form, QWidget* parent = nullptr);

    void refresh();
    // The row buttons, in list order.
    QList<CMRowButton*> rows() const;
    bool spinnerShown() const;

private:
    struct Row {
        CMRowButton* button = nullptr;
        CMRadio* radio = nullptr;
        Label* name = nullptr;
        PGBusy* busy = nullptr;
        CMLocation location;
    };
    void rebuild();
    void clicked(const CMLocation& location);

    CreateMenuModel* m_model;
    Form m_form;
    QVBoxLayout* m_box;
    QWidget* m_spinner = nullptr;
    QList<Row> m_rows;
    quint64 m_revision = quint64(-1);
};
