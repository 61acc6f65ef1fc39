#pragma once

#include "core/TextLines.h"

#include <QWidget>

class PGCopyButton;
class Label;
class LineView;
class TaskOutputLines;

// The output panel of a task run: "EXECUTION OUTPUT" with the state's symbol
// and a copy button, then the text as painted lines (a kit LineView: only the
// lines in view are drawn, however long the output), selectable row by row
// and scrolling; the panel is at most 280 px high, its height taken from the
// number of lines. The output stays UTF-8 (a line is decoded when drawn or
// read aloud); the copy button copies the whole output, decoded then.
class TaskOutput : public QWidget {
    Q_OBJECT
public:
    static constexpr int TextMaxHeight = 280;

    explicit TaskOutput(QWidget* parent = nullptr);
    void render(const TextLines& output, bool running, bool ok);
    // What the panel shows: the output, or the waiting or empty line.
    const TextLines& shown() const;
    QString text() const { return shown().toString(); } // decoded whole
    // The panel's height: the header, then the lines up to TextMaxHeight
    // (the width is not needed: lines do not wrap, long ones scroll sideways).
    int wantedHeight() const;
    PGCopyButton* copyButton() const { return m_copy; }
    LineView* lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Label* m_symbol;
    PGCopyButton* m_copy;
    TaskOutputLines* m_lines;
};
