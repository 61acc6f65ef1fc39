#pragma once

#include <QPointer>
#include <QWidget>

class DnsModel;
class DnsRecordModel;
class DnsRecordTable;
class PGChip;
class PGIcon;
class PGSelect;
class PrimaryButton;
class QAbstractButton;
class Label;
class QLineEdit;
class QMenu;
class QToolButton;

// The records of the active zone: the zone's name and status, the counts,
// the filter, "Add record" and the menu (refresh, import, copy as JSON), the
// record table and the pager. The records keep the server's order; filtering
// and paging happen over the records last loaded, and only the rows of the
// current page are in the table.
class DnsRecordPane : public QWidget {
    Q_OBJECT
public:
    DnsRecordPane(DnsModel* model, QWidget* parent = nullptr);
    void render();

    DnsRecordTable* table() const { return m_table; }
    DnsRecordModel* recordModel() const { return m_rows; }
    QLineEdit* filterField() const { return m_filter; }
    QAbstractButton* addButton() const;
    QMenu* menu() const { return m_menu; }
    Label* titleLabel() const { return m_title; }
    Label* countsLabel() const { return m_counts; }
    Label* emptyLabel() const { return m_empty; }
    Label* rangeLabel() const { return m_range; }
    Label* positionLabel() const { return m_position; }
    PGSelect* pageSizeSelect() const { return m_perPage; }
    PGIcon* previousButton() const { return m_prev; }
    PGIcon* nextButton() const { return m_next; }
    PGChip* statusChip() const { return m_chip; }

private:
    void act(const QModelIndex& index);

    QPointer<DnsModel> m_model;
    DnsRecordModel* m_rows;
    Label* m_title;
    PGChip* m_chip;
    Label* m_counts;
    QLineEdit* m_filter;
    PrimaryButton* m_add;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    DnsRecordTable* m_table;
    QWidget* m_busy;
    Label* m_empty;
    QWidget* m_pager;
    Label* m_range;
    PGSelect* m_perPage;
    PGIcon* m_prev;
    Label* m_position;
    PGIcon* m_next;
};
