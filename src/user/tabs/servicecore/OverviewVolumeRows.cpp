/*
 * Paints volumes as fixed-height rows and reports when the set in view may have changed.
 * setVolumes() supplies the rows, while usage is read through a borrowed hash each time a row's
 * text is built. Scrolling, resizing, showing and relisting emit inViewChanged(), after which a
 * listener can call volumesInView() to learn which rows need usage. Painting and the accessible
 * parts take their text from the same two functions, so they agree.
 */
#include "user/tabs/servicecore/OverviewVolumeRows.h"

#include "core/Fmt.h"
#include "core/Text.h"
#include "core/servicecore/SCRules.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

constexpr int Pad = 2;
constexpr int ValueW = 150;

QFont rowFont() { return PGFont::system(11); }

// Compares, in order, just the fields that a row's text depends on. A difference in another field
// counts as no change, and setVolumes() then keeps the list it already has.
bool sameShown(const QList<SCVolume>& a, const QList<SCVolume>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const SCVolume& x = a.at(i);
        const SCVolume& y = b.at(i);
        if (x.id != y.id || x.name != y.name || x.sizeGB != y.sizeGB || x.status != y.status)
            return false;
    }
    return true;
}

} // namespace

OverviewVolumeRows::OverviewVolumeRows(QWidget* parent) : ScrollRows(parent)
{
    setObjectName(QStringLiteral("overviewVolumes"));
    ShownText::setAccessibleName(this, QStringLiteral("Volumes"));
    setFrameShape(QFrame::NoFrame);
    // With 22-pixel rows and 5 of them shown, the list grows to 110 pixels before it scrolls.
    setMaxVisibleHeight(RowH * RowsShown);
    connect(this, &ScrollRows::rowsMoved, this, &OverviewVolumeRows::inViewChanged);
}

void OverviewVolumeRows::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, so listeners that call volumesInView() from the
    // signal meet the updated state.
    ScrollRows::resizeEvent(event);
    emit inViewChanged();
}

void OverviewVolumeRows::showEvent(QShowEvent* event)
{
    ScrollRows::showEvent(event);
    emit inViewChanged();
}

std::pair<int, int> OverviewVolumeRows::volumesInView() const
{
    const int h = viewport()->height();
    if (!isVisible() || h <= 0 || m_volumes.isEmpty())
        return {0, -1};
    // Rows are all RowH high: never more than a viewport's worth of them,
    // whatever the geometry says before the first layout.
    auto [first, last] = rowsInView();
    // For a 110-pixel viewport starting at row 3 the cap is 3 + 110 / 22 + 1 = 9, the extra row
    // allowing for partly visible ones. The next line then limits it to the last index, 7 for
    // eight volumes.
    last = std::min(last, first + h / RowH + 1);
    return {first, std::min(last, int(m_volumes.size()) - 1)};
}

void OverviewVolumeRows::setVolumes(const QList<SCVolume>& volumes)
{
    if (sameShown(m_volumes, volumes))
        return;
    // The new list is stored before the base class is reset and the signal is sent, since both
    // rowCount() and volumesInView() read m_volumes.
    m_volumes = volumes;
    reset();
    partsChanged();
    emit inViewChanged();
}

void OverviewVolumeRows::setUsage(const QHash<QString, double>* usage)
{
    // Only the pointer is kept, so the hash must outlive its use here, and whoever changes its
    // contents must call usageChanged().
    m_usage = usage;
    usageChanged();
}

void OverviewVolumeRows::usageChanged()
{
    // Usage is part of each row's accessible description as well as its painted text, so both need
    // refreshing.
    partsChanged();
    viewport()->update();
}

QString OverviewVolumeRows::nameOf(int row) const
{
    const SCVolume& v = m_volumes.at(row);
    // An empty name is treated like a missing one, so the row is not left blank.
    return v.name && !v.name->isEmpty() ? *v.name : v.id;
}

QString OverviewVolumeRows::valueText(int row) const
{
    const SCVolume& v = m_volumes.at(row);
    const QString size = SCRules::num(v.sizeGB.value_or(0)) + QStringLiteral(" GB");
    // An absent status also differs from "active", so it takes this branch and shows the dash; an
    // absent size counts as 0.
    if (v.status != QStringLiteral("active"))
        // The status is a server's text: a slice of it, like the name.
        return (v.status ? Text::shownSlice(*v.status) : Fmt::dash()) + QStringLiteral(" \u00b7 ") + size;
    // Without a hash the iterator is only a placeholder; the null test comes first in the
    // condition below, so it is never compared or read.
    const auto it = m_usage ? m_usage->constFind(v.id) : QHash<QString, double>::const_iterator{};
    if (!m_usage || it == m_usage->constEnd())
        return QStringLiteral("\u2026 / ") + size;
    const double used = it.value();
    // A non-finite usage shows the dash in place of the number, with the size still after it.
    return (std::isfinite(used) ? Fmt::fixed(used, 2) : Fmt::dash()) + QStringLiteral(" GB / ") + size;
}

QList<PaintedRows::Part> OverviewVolumeRows::partsOf(int row, int width) const
{
    Part item;
    // The single part covers the whole row, with its rectangle starting at 0, 0 and no offset for
    // the row's position.
    item.rect = QRect(0, 0, width, RowH);
    item.name = ShownText::spoken(nameOf(row));
    item.description = ShownText::spoken(valueText(row));
    return {item};
}

void OverviewVolumeRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    p.save();
    p.setFont(rowFont());
    const QFontMetrics fm(p.font());
    const QRect inner = rect.adjusted(Pad, 0, -Pad, 0);
    // The value gets 150 pixels or half the inner width, whichever is less. A 400-pixel row has
    // 396 inside, giving 150 for the value and 396 - 150 - 8 = 238 for the name; a 200-pixel row
    // gives 98 and 90.
    const int valueW = std::min(ValueW, inner.width() / 2);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to make the value end
    // exactly at the inner edge.
    const QRect value(inner.right() - valueW + 1, inner.top(), valueW, inner.height());
    const QRect name(inner.left(), inner.top(), inner.width() - valueW - 8, inner.height());
    p.setPen(Theme::muted());
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft, ShownText::elided(fm, nameOf(row), Qt::ElideRight, name.width()));
    p.setPen(Theme::text());
    p.drawText(value, Qt::AlignVCenter | Qt::AlignRight,
               ShownText::elided(fm, valueText(row), Qt::ElideRight, value.width()));
    p.setPen(Theme::border());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    p.restore();
}
