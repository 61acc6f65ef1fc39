#pragma once

#include "user/tabs/servicecore/SCCell.h"
#include "core/servicecore/SCTile.h"

class ElideLabel;
class Label;
class Meter;
class PGSymbol;

// One tile: icon and label, the value (shrinking to 60 % before it is cut),
// the sub line when not empty, and the bar when there is one.
class SCTileCell : public SCCell {
    Q_OBJECT
public:
    SCTileCell(const SCTile& tile, bool big, QWidget* parent = nullptr);

    void setTile(const SCTile& tile);
    SCTile tile() const { return m_tile; }
    QString valueText() const;
    QString subText() const;
    bool isSubShown() const;
    bool isBarShown() const;

private:
    SCTile m_tile;
    PGSymbol* m_icon;
    Label* m_label;
    ElideLabel* m_value;
    Label* m_sub;
    Meter* m_bar;
};
