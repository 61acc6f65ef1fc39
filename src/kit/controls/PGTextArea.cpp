#include "kit/controls/PGTextArea.h"

#include "core/Fmt.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMimeData>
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

// Where the document starts a new block: these characters are never part of
// a block's text.
bool isBlockBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// The blocks `text` makes in the document ("\r\n" is one break): their
// lengths, in order.
QList<qsizetype> blockLengths(QStringView text)
{
    QList<qsizetype> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBlockBreak(text.at(i))) {
            out << i - start;
            if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    out << text.size() - start;
    return out;
}

// The first line longer than the editor holds: its 1-based number and
// length, or none.
std::optional<std::pair<int, qsizetype>> firstTooLong(const QList<qsizetype>& lengths, int firstLine = 1)
{
    for (qsizetype i = 0; i < lengths.size(); ++i)
        if (lengths.at(i) > PGTextArea::longestLine())
            return std::pair{firstLine + int(i), lengths.at(i)};
    return std::nullopt;
}

QString number(qsizetype n)
{
    return Fmt::integer(qint64(n));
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
    // The font first: a text laid out in the old font would be laid out
    // again in the new one.
    setMono(value.mono);
    setEditable(value.editable);
    setText(value.text);
    setMarks(value.warnLines, value.errorLines);
    setReveal(value.reveal);
}

QString PGTextArea::text() const
{
    if (m_held)
        return *m_held;
    QString t = document()->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

void PGTextArea::setText(const QString& text)
{
    QString wanted = normalised(text);
    if (wanted == this->text())
        return; // leaves the caret, the selection and the undo history alone
    const auto tooLong = firstTooLong(blockLengths(wanted));
    m_applying = true;
    if (tooLong) {
        // Laying the line out would hold the GUI thread for seconds: the
        // text is kept whole and unshown, and nothing can change it here.
        m_held = std::move(wanted);
        setPlainText(QString());
        showNotice(QStringLiteral("Line %1 is %2 characters long, more than the %3 this editor can show. "
                                  "The text is kept as it is and is not shown here.")
                       .arg(tooLong->first)
                       .arg(number(tooLong->second), number(longestLine())));
    } else {
        m_held.reset();
        setPlainText(wanted);
        showNotice(QString());
    }
    m_applying = false;
    applyEditable();
    paintMarks();
}

QString PGTextArea::notice() const
{
    return m_notice ? m_notice->text() : QString();
}

void PGTextArea::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The lines the insertion would make: the first joins the text before
    // the selection, the last the text after it.
    QList<qsizetype> lengths = blockLengths(source->text());
    const QTextCursor c = textCursor();
    const QTextBlock first = document()->findBlock(c.selectionStart());
    const QTextBlock last = document()->findBlock(c.selectionEnd());
    lengths.first() += c.selectionStart() - first.position();
    lengths.last() += last.position() + last.length() - 1 - c.selectionEnd();
    if (const auto tooLong = firstTooLong(lengths, first.blockNumber() + 1)) {
        showNotice(QStringLiteral("Not pasted: line %1 would be %2 characters long, more than the %3 this "
                                  "editor can hold.")
                       .arg(tooLong->first)
                       .arg(number(tooLong->second), number(longestLine())));
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void PGTextArea::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const QTextCursor c = textCursor();
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() && !c.hasSelection()
        && c.block().length() - 1 + typed.size() > longestLine()) {
        showNotice(QStringLiteral("Line %1 has reached the %2 characters this editor can hold.")
                       .arg(c.blockNumber() + 1)
                       .arg(number(longestLine())));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PGTextArea::showNotice(const QString& text)
{
    if (text.isEmpty() && !m_notice)
        return;
    if (!m_notice) {
        m_notice = Label::wrapped(QString(), PGFont::system(12), Theme::warn(), this);
        m_notice->setObjectName(QStringLiteral("textAreaNotice"));
    }
    if (m_notice->text() == text)
        return;
    m_notice->setText(text);
    placeNotice();
}

void PGTextArea::placeNotice()
{
    if (!m_notice)
        return;
    // Above the text, inside the editor's frame: the viewport moves down by
    // the notice's height.
    const bool shown = !m_notice->text().isEmpty();
    int height = 0;
    if (shown) {
        const int inset = frameWidth() + 6;
        const int width = std::max(40, this->width() - 2 * inset);
        const int h = m_notice->heightForWidth(width);
        m_notice->setGeometry(inset, inset, width, h);
        height = h + 6;
    }
    m_notice->setVisible(shown);
    setViewportMargins(0, 2 + height, 0, 2);
}

void PGTextArea::contentChanged()
{
    if (m_applying)
        return;
    showNotice(QString()); // a notice is about the last attempt only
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
    m_editable = editable;
    applyEditable();
}

void PGTextArea::applyEditable()
{
    const bool editable = m_editable && !m_held;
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
    if (m_held) {
        setExtraSelections({}); // the lines are not shown
        return;
    }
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
    if (!line || m_revealed == line || m_held)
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
    placeNotice();
    paintMarks(); // wrapping may have changed how the last line is tinted
}
