/*
 * Paints a command line by line in a scrolling view and works out the height it asks for.
 * setCommand() drops what was derived from the previous text; painting and measuring then decode
 * rows on demand through the same m_decoded.
 */
#include "user/servers/StepCommand.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

StepCommand::StepCommand(QWidget* parent) : LineView(parent)
{
    setFont(PGFont::mono(10.5));
    setRowHeight(fontMetrics().height());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ShownText::setAccessibleName(this, QStringLiteral("Command"));
    // Transparent over the painted step line.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void StepCommand::setCommand(const TextLines& command)
{
    if (command == m_command)
        return;
    // Everything derived from the old text is reset before rowsChanged(), so whatever that call
    // sets off works on the new command.
    m_command = command;
    m_decoded.clear();
    m_widestFirst = -1;
    rowsChanged();
}

void StepCommand::fontChanged()
{
    setRowHeight(fontMetrics().height()); // the lines of a command sit as close as the step line's text
    m_widestFirst = -1;
}

// With rows 14 px high this gives 280 / 14 = 20; a row taller than MaxHeight would give 0, hence
// the minimum of 1.
qsizetype StepCommand::rowsShown() const { return std::max<qsizetype>(1, MaxHeight / rowHeight()); }

QString StepCommand::rowSpoken(qsizetype row) const { return Text::shownSlice(m_command.line(row, Text::ShownEnd + 1)); }

int StepCommand::rowWidth(qsizetype row) const
{
    const qreal chars = qreal(m_decoded.line(m_command, row).size());
    // The extra pixel makes up for the fraction cut off by int(), and the cap keeps a huge line
    // within the range of int.
    return int(std::min<qreal>(chars * charAdvance() + 1, 1 << 30));
}

int StepCommand::wantedHeight(int width) const
{
    const qsizetype rows = std::min(rowCount(), rowsShown());
    int h = int(rows) * rowHeight();
    // When more lines exist than are shown, the vertical bar takes its width from the text, which
    // can make the sideways bar necessary too.
    int room = width;
    if (rowCount() > rows)
        room -= verticalScrollBar()->sizeHint().width();
    // Measured once and kept until the command or the font changes; a wider line further down does
    // not count.
    if (m_widestFirst < 0) {
        m_widestFirst = 0;
        for (qsizetype r = 0; r < rows; ++r)
            m_widestFirst = std::max(m_widestFirst, rowWidth(r));
    }
    if (m_widestFirst > room)
        h += horizontalScrollBar()->sizeHint().height();
    return h;
}

void StepCommand::paintRow(QPainter& p, qsizetype row, const QRect& rect)
{
    const QString line = m_decoded.line(m_command, row);
    p.setPen(Theme::alpha(Theme::text(), 0.85));
    paintColumns(p, rect, 0, line.size(), [&](qsizetype from, qsizetype count) { return line.mid(from, count); });
}
