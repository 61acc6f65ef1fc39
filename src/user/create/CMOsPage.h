#pragma once

#include "user/create/CMPage.h"

class CMRowButton;
class PGBusy;
class Label;

// The Linux box page ("Choose an operating system") and the Windows page
// ("Choose a Windows version"): one row per entry of the fixed table, a
// click creates the machine at once; a note below.
class CMOsPage : public CMPage {
    Q_OBJECT
public:
    enum class Kind { Linux, Windows };

    CMOsPage(CreateMenuModel* model, Kind kind, QWidget* parent = nullptr);

    void refresh() override;
    QList<CMRowButton*> rows() const;
    // The row showing the progress indicator; -1 when none.
    int busyRow() const;
    QString noteText() const;

    // The detail line of a Windows entry.
    static QString windowsDetail(bool free);

private:
    struct Row {
        CMRowButton* button;
        PGBusy* busy;
        QString kind; // the busy kind its creation runs under
    };
    Kind m_kind;
    QList<Row> m_rows;
    Label* m_note;
};
