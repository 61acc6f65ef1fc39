#pragma once

#include "core/TextLines.h"
#include "kit/LineView.h"

// A deploy step's command as painted lines (a kit LineView): every line of
// it whole, however long the command, selectable row by row (Ctrl+C copies
// the selected lines whole) and scrolling sideways for a long line and
// downwards past MaxHeight. Only the lines in view are decoded and, of each,
// only the columns in view drawn (the font is monospaced), so a command of
// megabytes costs no more than a short one.
// The view is transparent: the step line under it shows through.
class StepCommand : public LineView {
    Q_OBJECT
public:
    static constexpr int MaxHeight = 280;

    explicit StepCommand(QWidget* parent = nullptr);
    void setCommand(const TextLines& command);
    const TextLines& command() const { return m_command; }

    // The height the command asks for in a view `width` px wide: its lines
    // up to MaxHeight, and the sideways scroll bar when a line in view is
    // wider than that.
    int wantedHeight(int width) const;

    qsizetype rowCount() const override { return m_command.lineCount(); }

protected:
    QString rowText(qsizetype row) const override { return m_command.line(row); }
    // Read aloud as it is shown: the start of the line (only that much is decoded).
    QString rowSpoken(qsizetype row) const override;
    int rowWidth(qsizetype row) const override;
    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override;
    void fontChanged() override;

private:
    // How many lines the view shows at once at most.
    qsizetype rowsShown() const;

    TextLines m_command;
    mutable DecodedLines m_decoded;
    mutable int m_widestFirst = -1; // the widest of the first rowsShown() lines (-1: not measured)
};
