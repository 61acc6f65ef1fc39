/*
 * Builds one statistic tile as a column of child widgets and fills them from an SCTile. The
 * constructor lays the widgets out once and ends in setTile, which later updates call again, so
 * new values need no new widgets. The getters at the end read back what the widgets hold, not the
 * stored tile.
 */
#include "user/tabs/servicecore/SCTileCell.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/controls/ElideLabel.h"
#include "kit/feedback/Meter.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

SCTileCell::SCTileCell(const SCTile& tile, bool big, QWidget* parent)
    : SCCell(10, parent), m_icon(new PGSymbol(QString(), QColor(), 11, this)), m_label(new Label(this)),
      m_value(new ElideLabel(Qt::ElideRight, this)), m_sub(new Label(this)), m_bar(new Meter(0, Theme::ok(), 4, this))
{
    column()->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(PGFont::system(10));
    Theme::setTextColor(m_label, Theme::faint());
    top->addWidget(m_label, 1, Qt::AlignVCenter);
    column()->addLayout(top);
    QFont vf = PGFont::system(big ? 20 : 15, QFont::Bold);
    m_value->setBaseFont(vf);
    m_value->setMinimumScale(0.6);
    Theme::setTextColor(m_value, Theme::text());
    column()->addWidget(m_value);
    m_sub->setTextFormat(Qt::PlainText);
    m_sub->setFont(PGFont::system(9.5));
    Theme::setTextColor(m_sub, Theme::faint());
    column()->addWidget(m_sub);
    column()->addSpacing(2);
    column()->addWidget(m_bar);
    setTile(tile);
}

void SCTileCell::setTile(const SCTile& tile)
{
    m_tile = tile;
    m_icon->setVisible(tile.icon.has_value());
    // Without an icon the earlier symbol stays set but hidden; the optional is read only when it
    // holds a value.
    if (tile.icon)
        m_icon->setSymbol(*tile.icon, Theme::color(tile.color));
    m_label->setText(tile.label);
    m_value->setFullText(tile.value);
    m_sub->setText(tile.sub);
    m_sub->setVisible(!tile.sub.isEmpty());
    m_bar->setVisible(tile.bar.has_value());
    // A tile without a bar puts the hidden meter back to 0, so no earlier reading stays in it.
    m_bar->setValue(tile.bar.value_or(0));
    m_bar->setTone(Theme::color(tile.barColor));
}

QString SCTileCell::valueText() const { return m_value->fullText(); }
QString SCTileCell::subText() const { return m_sub->text(); }
// isHidden tells whether the line itself was hidden, so the answer holds before the window is on
// screen, when isVisible would still be false.
bool SCTileCell::isSubShown() const { return !m_sub->isHidden(); }
bool SCTileCell::isBarShown() const { return !m_bar->isHidden(); }
