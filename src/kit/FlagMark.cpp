/*
 * Turns flag emoji into plain letters and paints those on a small rounded plate, for fonts that
 * can't draw the flags. Both paintTag() overloads share the plate and its padding, so a tag takes
 * the space tagSize() gives.
 */
#include "kit/FlagMark.h"

#include "kit/Theme.h"
#include "kit/ThemeGreys.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace {
constexpr char32_t RegionalA = 0x1F1E6;
constexpr char32_t RegionalZ = 0x1F1FF;
constexpr double TagPad = 3;

void paintPlate(QPainter& p, QPointF topLeft, QSizeF textSize)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::alpha(Theme::white(), 0.08));
    p.drawRoundedRect(QRectF(topLeft, FlagMark::tagSize(textSize)), 2, 2);
    p.restore();
}
} // namespace

bool FlagMark::canDraw(const QFont& font)
{
    // Remembered per family for the life of the process, so size and weight don't count and each
    // family is measured once.
    static QHash<QString, bool> known;
    const auto it = known.constFind(font.family());
    if (it != known.constEnd())
        return *it;
    const QFontMetricsF fm(font);
    const bool ok = fm.inFontUcs4(0x1F1E9) && fm.inFontUcs4(0x1F1EA);
    known.insert(font.family(), ok);
    return ok;
}

QString FlagMark::letters(const QString& flag)
{
    QString out;
    // Regional indicators take two UTF-16 units each, hence the walk over code points: 0x1F1E9 is
    // 3 past RegionalA and becomes 'D'.
    for (const char32_t c : flag.toUcs4())
        if (c >= RegionalA && c <= RegionalZ)
            out += QLatin1Char(char('A' + (c - RegionalA)));
    return out;
}

QSizeF FlagMark::tagSize(QSizeF textSize) { return {textSize.width() + 2 * TagPad, textSize.height()}; }

void FlagMark::paintTag(QPainter& p, QPointF topLeft, const QStaticText& letters, const QFont& font)
{
    paintPlate(p, topLeft, letters.size());
    // The painter keeps this font and pen afterwards; only the plate's settings are restored.
    p.setFont(font);
    p.setPen(Theme::muted());
    p.drawStaticText(topLeft + QPointF(TagPad, 0), letters);
}

void FlagMark::paintTag(QPainter& p, QPointF topLeft, const QString& letters, const QFont& font)
{
    const QFontMetricsF fm(font);
    const QSizeF size(fm.horizontalAdvance(letters), fm.height());
    paintPlate(p, topLeft, size);
    p.setFont(font);
    p.setPen(Theme::muted());
    p.drawText(QRectF(topLeft + QPointF(TagPad, 0), size), Qt::AlignLeft | Qt::AlignVCenter, letters);
}
