#pragma once

#include "core/records/servicecore/SCUsageDashboard.h"
#include "kit/frames/Card.h"

class QLabel;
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
    QLabel* m_egress;
    QList<QLabel*> m_values;
    QList<QLabel*> m_subs;
};
