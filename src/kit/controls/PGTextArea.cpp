#include "kit/controls/PGTextArea.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QMap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {
const QColor kBackground(13, 13, 13);
const QColor kText(230, 230, 230); // white at 0.9, opaque

// Line ends as the editor keeps them.
QString normalised(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
        || c == QChar(0x0085);
}

// The line holding `pos`: its start, and the end after its line break.
std::pair<int, int> lineAt(const QString& text, int pos)
{
    const int n = int(text.size());
    pos = std::clamp(pos, 0, n);
    int start = pos;
    while (start > 0) {
        const QChar prev = text.at(start - 1);
        if (isLineBreak(prev))
            break;
        --start;
    }
    // A position between "\r" and "\n" belongs to the line the pair ends.
    if (start > 0 && start == pos && pos < n && text.at(pos) == u'\n' && text.at(pos - 1) == u'\r') {
        start = pos - 1;
        while (start > 0 && !isLineBreak(text.at(start - 1)))
            --start;
    }
    int end = start;
    while (end < n && !isLineBreak(text.at(end)))
        ++end;
    if (end < n) {
        if (text.at(end) == u'\r' && end + 1 < n && text.at(end + 1) == u'\n')
            end += 2;
        else
            end += 1;
    }
    return {start, end};
}
} // namespace

PGTextArea::PGTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);

    Theme::setRole(this, QPalette::Base, kBackground);
    Theme::setRole(this, QPalette::Text, kText);
    Theme::setBackground(this, kBackground);
    viewport()->setAutoFillBackground(true);

    // Insets of 6 px at the sides and 8 px at the top and bottom.
    document()->setDocumentMargin(6);
    setViewportMargins(0, 2, 0, 2);

    setMono(false);
    connect(this, &QPlainTextEdit::textChanged, this, &PGTextArea::contentChanged);
}

void PGTextArea::render(const Value& value)
{
    setText(value.text);
    setEditable(value.editable);
    setMono(value.mono);
    setMarks(value.warnLines, value.errorLines);
    setReveal(value.reveal);
}

QString PGTextArea::text() const
{
    QString t = document()->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

void PGTextArea::setText(const QString& text)
{
    const QString wanted = normalised(text);
    if (wanted == this->text())
        return; // leaves the caret, the selection and the undo history alone
    m_applying = true;
    setPlainText(wanted);
    m_applying = false;
    paintMarks();
}

void PGTextArea::contentChanged()
{
    if (m_applying)
        return;
    emit textEdited(text());
    // Marks stay on their line numbers, whatever the edit moved.
    paintMarks();
}

void PGTextArea::setMono(bool mono)
{
    m_mono = mono;
    const QFont f = mono ? PGFont::mono(12) : PGFont::system(12.5);
    if (font() != f) {
        setFont(f);
        paintMarks(); // line wrapping changed with the font
    }
}

void PGTextArea::setEditable(bool editable)
{
    if (editable == !isReadOnly())
        return;
    setReadOnly(!editable);
    if (!editable)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void PGTextArea::setMarks(const QSet<int>& warnLines, const QSet<int>& errorLines)
{
    m_warn = warnLines;
    m_error = errorLines;
    paintMarks();
}

QColor PGTextArea::warnTint()
{
    QColor c(255, 159, 10); // the desktop orange
    c.setAlphaF(0.14f);
    return c;
}

QColor PGTextArea::errorTint()
{
    QColor c(255, 69, 58); // the desktop red
    c.setAlphaF(0.16f);
    return c;
}

std::pair<int, int> PGTextArea::lineRange(const QString& text, int line)
{
    const int n = int(text.size());
    int offset = 0;
    for (int i = 1; i < line; ++i) {
        if (offset >= n)
            break;
        offset = lineAt(text, offset).second;
    }
    return lineAt(text, std::min(offset, n));
}

void PGTextArea::paintMarks()
{
    const QString t = text();
    // By line start: a later tint replaces an earlier one on the same line,
    // so errors (applied last) win.
    QMap<int, std::pair<int, QColor>> tints;
    for (int line : m_warn) {
        const auto [s, e] = lineRange(t, line);
        tints[s] = {e, warnTint()};
    }
    for (int line : m_error) {
        const auto [s, e] = lineRange(t, line);
        tints[s] = {e, errorTint()};
    }

    QList<QTextEdit::ExtraSelection> marks;
    for (auto it = tints.cbegin(); it != tints.cend(); ++it) {
        const int start = it.key();
        const int end = it.value().first;
        if (end <= start)
            continue; // an empty line at the end has nothing to tint
        QTextEdit::ExtraSelection sel;
        sel.format.setBackground(it.value().second);
        sel.format.setProperty(QTextFormat::FullWidthSelection, true);
        QTextCursor c(document());
        const bool endsWithBreak = end > 0 && isLineBreak(t.at(end - 1));
        const QTextBlock block = document()->findBlock(start);
        const bool oneVisualLine = !block.layout() || block.layout()->lineCount() <= 1;
        if (!endsWithBreak && oneVisualLine && block.position() == start) {
            // The last line has no break to carry the tint to the right edge;
            // a bare position tints its visual line across the full width.
            c.setPosition(start);
        } else {
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
        }
        sel.cursor = c;
        marks.append(sel);
    }
    setExtraSelections(marks);
}

void PGTextArea::setReveal(std::optional<int> line)
{
    if (!line || m_revealed == line)
        return;
    m_revealed = line;
    const auto [start, end] = lineRange(text(), *line);
    QTextCursor c(document());
    c.setPosition(end);
    setTextCursor(c);
    ensureCursorVisible();
    c.setPosition(start);
    setTextCursor(c);
    ensureCursorVisible();
    setFocus(Qt::OtherFocusReason);
}

void PGTextArea::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    paintMarks(); // wrapping may have changed how the last line is tinted
}
