#pragma once

#include "kit/controls/PGSegmented.h"

#include <QList>
#include <QPair>
#include <QString>

// The history range selector: the kit's segments in their small look, one
// per range; picked() reports the chosen range's hours.
class SCRangePills : public PGSegmented {
    Q_OBJECT
public:
    // ("24h", 24), ("7d", 168), ("30d", 720)
    static const QList<QPair<QString, int>>& ranges();

    explicit SCRangePills(int hours, QWidget* parent = nullptr);

    void setHours(int hours) { setValue(hours); }
    int hours() const { return value().toInt(); }
    QAbstractButton* pill(int i) const { return segments().value(i); }
};
