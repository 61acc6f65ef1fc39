#pragma once

#include <QPointer>
#include <QWidget>

class DnsModel;
class DnsZoneModel;
class PGBusy;
class Label;
class QLineEdit;
class QListView;

// The zone column of the Domains pane: the name filter, refresh and "Add
// zone", and the zones of every connected account as a list (a click, or
// Return, makes a zone the active one).
class DnsZoneColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 250;
    static constexpr int MaxListHeight = 620;

    DnsZoneColumn(DnsModel* model, QWidget* parent = nullptr);
    void render();

    QLineEdit* filterField() const { return m_filter; }
    QListView* list() const { return m_list; }
    DnsZoneModel* zoneModel() const { return m_zones; }
    Label* emptyLabel() const { return m_empty; }

private:
    QPointer<DnsModel> m_model;
    DnsZoneModel* m_zones;
    QLineEdit* m_filter;
    QWidget* m_busy;
    QListView* m_list;
    Label* m_empty;
};
