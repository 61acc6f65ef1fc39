#pragma once

#include "core/records/database/DBColumn.h"
#include "kit/frames/PGSheet.h"

#include <QHash>

class DBStudioModel;
class GhostButton;
class PrimaryButton;
class QLineEdit;
class Session;

// The form of one new row for the table the sheet was opened on: one field
// per column (name, type, key mark, " · required"; the placeholder tells the
// default or NULL). Insert hands the typed values to the model, which writes
// only the filled columns and closes the sheet on success; a failure leaves
// the sheet open with its values and the error in the explorer. A window-modal
// sheet (the kit's PGSheet) opened with open(); Cancel, the window's close and
// Escape close it without inserting.
class DBInsertSheet : public PGSheet {
    Q_OBJECT
public:
    static constexpr int Width = 480;

    DBInsertSheet(DBStudioModel* model, Session* session, QWidget* parent);

    // "default: <text>" for a column with a non-empty default; else "NULL"
    // when it is nullable; else nothing.
    static QString placeholder(const DBColumn& c);

    QLineEdit* field(const QString& column) const { return m_fields.value(column); }
    PrimaryButton* insertButton() const { return m_insert; }
    GhostButton* cancelButton() const { return m_cancel; }
    QString titleText() const;
    void insert();

private:
    DBStudioModel* m_model;
    Session* m_session;
    QHash<QString, QLineEdit*> m_fields;
    PrimaryButton* m_insert;
    GhostButton* m_cancel;
    QString m_title;
    bool m_busy = false;
};
