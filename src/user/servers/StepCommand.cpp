#include "user/servers/StepCommand.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// A line is drawn and measured up to this many characters; a copy keeps all of it.
constexpr qsizetype kStepDrawnChars = 4096;
} // namespace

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
    m_command = command;
    m_widestFirst = -1;
    rowsChanged();
}

void StepCommand::fontChanged()
{
    setRowHeight(fontMetrics().height()); // the lines of a command sit as close as the step line's text
    m_widestFirst = -1;
}

qsizetype StepCommand::rowsShown() const { return std::max<qsizetype>(1, MaxHeight / rowHeight()); }

QString StepCommand::rowSpoken(qsizetype row) const { return Text::shownSlice(m_command.line(row, Text::ShownEnd + 1)); }

int StepCommand::rowWidth(qsizetype row) const
{
    return fontMetrics().horizontalAdvance(m_command.line(row, kStepDrawnChars)) + 1;
}

int StepCommand::wantedHeight(int width) const
{
    const qsizetype rows = std::min(rowCount(), rowsShown());
    int h = int(rows) * rowHeight();
    int room = width;
    if (rowCount() > rows)
        room -= verticalScrollBar()->sizeHint().width();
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
    p.setPen(Theme::alpha(Theme::text(), 0.85));
    p.drawText(QRect(-scrollX(), rect.y(), 1 << 20, rect.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_command.line(row, kStepDrawnChars));
}
