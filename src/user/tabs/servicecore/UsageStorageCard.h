#pragma once

#include "core/records/servicecore/SCUsageDashboard.h"
#include "kit/frames/Card.h"

class Label;
class SCGroup;

// "Storage & I/O": disk, persistent storage, read and write operations and
// the volume count in a grid, then the network egress.
class UsageStorageCard : public Card {
    Q_OBJECT
public:
    explicit UsageStorageCard(QWidget* parent = nullptr);

    void show(const SCUsageDashboard& d);
    QStringList values() const; // the five cells' values, in order
    QString egress() const;

private:
    SCGroup* m_group;
    Label* m_egress;
    QList<Label*> m_values;
    QList<Label*> m_subs;
};
