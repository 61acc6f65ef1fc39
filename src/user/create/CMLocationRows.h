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
    // The row buttons built so far, in list order: the first batch, more as
    // the view around nears its end (buildMore()).
    QList<CMRowButton*> rows() const;
    // Builds the next batch of rows; whether rows remain to build.
    void buildMore();
    bool hasMore() const;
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
    // Brings the rows from `from` on up to date with the model.
    void refreshRows(qsizetype from);
    void clicked(const CMLocation& location);

    CreateMenuModel* m_model;
    Form m_form;
    QVBoxLayout* m_box;
    QWidget* m_spinner = nullptr;
    QList<Row> m_rows;
    quint64 m_revision = quint64(-1);
};
