/*
 * Flows the preset chips into lines and serves each line as a row. The constructor measures the
 * chips once; breakLines() turns those widths into the index of each line's first chip, and
 * layout, painting and clicks all read a line as the range between two neighbouring starts. The
 * lines must therefore be broken for the current width before a row is used, which rowCount(),
 * partsOf() and chipAt() see to themselves.
 */
#include "user/servers/PresetChips.h"

#include "kit/ShownText.h"
#include "kit/controls/PGButtonBody.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr PGButton::Kind kChip = PGButton::Kind::Ghost;
}

PresetChips::PresetChips(const QList<PGPreset>& presets, std::function<void(const PGPreset&)> onPick, QWidget* parent)
    : ScrollRows(parent), m_presets(presets), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("presetChips"));
    ShownText::setAccessibleName(this, QStringLiteral("Presets"));
    setMaxVisibleHeight(160);
    m_texts.reserve(m_presets.size());
    m_widths.reserve(m_presets.size());
    const QFontMetrics fm(PGButtonBody::font(kChip));
    for (const PGPreset& preset : std::as_const(m_presets)) {
        const QString text = QStringLiteral("+ ") + ShownText::held(preset.name);
        m_texts << text;
        m_widths << PGButtonBody::size(kChip, QSize(ShownText::advance(fm, text), fm.height())).width();
    }
    m_chipHeight = PGButtonBody::size(kChip, QSize(0, fm.height())).height();
    reset();
}

// A chip wider than the line is cut to the line's width, and never below one pixel.
int PresetChips::chipWidth(int index, int lineWidth) const { return std::min(m_widths.at(index), std::max(1, lineWidth)); }

// With a width of 200 and chips of 80, 90 and 60, the second chip starts at 85 and ends at 175;
// the third would run from 180 to 240, so it opens a new line. The starts become 0, 2 and the
// closing count 3, which makes two rows.
void PresetChips::breakLines() const
{
    const int width = viewport()->width();
    if (width == m_linesWidth)
        return;
    m_linesWidth = width;
    m_lineStarts = {0};
    int x = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const int w = chipWidth(i, width);
        // The test for x keeps a chip that fills the whole line from leaving an empty line before
        // it.
        if (x > 0 && x + w > width) {
            m_lineStarts << i;
            x = 0;
        }
        x += w + Spacing;
    }
    // Without chips the list stays at its single 0, and rowCount() gives no rows.
    if (!m_widths.isEmpty())
        m_lineStarts << int(m_widths.size());
}

int PresetChips::rowCount() const
{
    breakLines();
    return int(m_lineStarts.size()) - 1;
}

int PresetChips::rowHeight(int row) const { return m_chipHeight + (row + 1 < rowCount() ? Spacing : 0); }

QList<PresetChips::Part> PresetChips::partsOf(int row, int width) const
{
    breakLines();
    QList<Part> out;
    int x = 0;
    for (int i = m_lineStarts.at(row); i < m_lineStarts.at(row + 1); ++i) {
        const int w = chipWidth(i, width);
        Part part{QRect(x, 0, w, m_chipHeight), m_texts.at(i), {}, {}, QAccessible::Button, true};
        out << part;
        x += w + Spacing;
    }
    return out;
}

void PresetChips::paintRow(QPainter& p, int row, const QRect& rect)
{
    const QFontMetrics fm(PGButtonBody::font(kChip));
    // The width of a button with no text is its padding, so w - pad is the room left for the
    // title.
    const int pad = PGButtonBody::size(kChip, QSize(0, fm.height())).width();
    int x = rect.left();
    for (int i = m_lineStarts.at(row); i < m_lineStarts.at(row + 1); ++i) {
        const int w = chipWidth(i, rect.width());
        const QString text = w < m_widths.at(i) ? ShownText::elided(fm, m_texts.at(i), Qt::ElideRight, w - pad) : m_texts.at(i);
        paintButton(p, QRect(x, rect.top(), w, m_chipHeight), kChip, QString(), text, isEnabled());
        x += w + Spacing;
    }
}

void PresetChips::pressed(int row, int part)
{
    const int index = row >= 0 && row + 1 < m_lineStarts.size() ? m_lineStarts.at(row) + part : -1;
    // The upper limit keeps a part number past the end of its line from reaching a chip of the
    // next line.
    if (index >= 0 && index < m_lineStarts.at(row + 1) && m_onPick)
        m_onPick(m_presets.at(index));
}

std::pair<int, int> PresetChips::chipAt(int index) const
{
    if (index < 0 || index >= chipCount())
        return {-1, -1};
    breakLines();
    const int line = int(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), index) - m_lineStarts.begin()) - 1;
    return {line, index - m_lineStarts.at(line)};
}

// An unknown title gives index -1, which chipAt() answers with no chip.
std::pair<int, int> PresetChips::chipNamed(const QString& text) const { return chipAt(int(m_texts.indexOf(text))); }

void PresetChips::pressChip(int index)
{
    const auto [line, part] = chipAt(index);
    if (line >= 0)
        press(line, part);
}
