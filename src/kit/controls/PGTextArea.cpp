#include "kit/controls/PGTextArea.h"

#include "core/Fmt.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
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
    // A search for one character is a fast scan; a search for "\r\n" is
    // not, and most texts hold no '\r' at all.
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    if (text.contains(QChar::ParagraphSeparator))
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
std::optional<std::pair<int, qsizetype>> firstTooLong(const QList<qsizetype>& lengths, int most, int firstLine = 1)
{
    for (qsizetype i = 0; i < lengths.size(); ++i)
        if (lengths.at(i) > most)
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

// What assistive technology sees of the editor: Qt's own interface for a
// plain text editor edits the document through a cursor of its own, around
// every guard of the editor, so this one reads the document as Qt's does and
// writes through PGTextArea::replaceRange().
class PGTextAreaAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit PGTextAreaAccessible(PGTextArea* area) : QAccessibleWidget(area, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.multiLine = true;
        if (area()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        area()->replaceRange(0, characterCount(), text);
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const QTextCursor c = area()->textCursor();
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    int selectionCount() const override { return area()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor c = area()->textCursor();
        c.clearSelection();
        area()->setTextCursor(c);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor c = area()->textCursor();
        c.setPosition(clamped(start));
        c.setPosition(clamped(end), QTextCursor::KeepAnchor);
        area()->setTextCursor(c);
    }
    int cursorPosition() const override { return area()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = area()->textCursor();
        c.setPosition(clamped(position));
        area()->setTextCursor(c);
    }
    QString text(int startOffset, int endOffset) const override
    {
        QTextCursor c(area()->document());
        c.setPosition(clamped(startOffset));
        c.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override { return std::max(0, area()->document()->characterCount() - 1); }
    QRect characterRect(int offset) const override
    {
        QTextCursor c(area()->document());
        c.setPosition(clamped(offset));
        QRect r = area()->cursorRect(c);
        const QString ch = text(offset, offset + 1);
        if (!ch.isEmpty() && ch != QLatin1String("\n"))
            r.setWidth(QFontMetrics(area()->font()).horizontalAdvance(ch));
        return QRect(area()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = area()->viewport()->mapFromGlobal(point);
        if (!area()->viewport()->rect().contains(local))
            return -1;
        return area()->cursorForPosition(local).position();
    }
    // The caret is the user's: like Qt's own plain editor interface, this
    // does not move it to show a range.
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run of plain text, without attributes of its own.
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { area()->replaceRange(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { area()->replaceRange(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        area()->replaceRange(startOffset, endOffset, text);
    }

private:
    PGTextArea* area() const { return static_cast<PGTextArea*>(widget()); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* pgTextAreaAccessibleFactory(const QString&, QObject* o)
{
    if (auto* area = qobject_cast<PGTextArea*>(o))
        return new PGTextAreaAccessible(area);
    return nullptr;
}
} // namespace

PGTextArea::PGTextArea(QWidget* parent) : QPlainTextEdit(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(pgTextAreaAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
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
    const auto tooLong = firstTooLong(blockLengths(wanted), m_longest);
    m_applying = true;
    if (tooLong) {
        // Laying the line out would hold the GUI thread for seconds: the
        // text is kept whole and unshown, and nothing can change it here.
        m_held = std::move(wanted);
        setPlainText(QString());
        showNotice(QStringLiteral("Line %1 is %2 characters long, more than the %3 this editor can show. "
                                  "The text is kept as it is and is not shown here.")
                       .arg(tooLong->first)
                       .arg(number(tooLong->second), number(m_longest)));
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

std::optional<std::pair<int, qsizetype>> PGTextArea::tooLongAfter(int from, int to, QStringView inserted) const
{
    // The lines the replacement would make: the first joins the text before
    // `from`, the last the text after `to`.
    QList<qsizetype> lengths = blockLengths(inserted);
    const QTextBlock first = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(to);
    lengths.first() += from - first.position();
    lengths.last() += last.position() + last.length() - 1 - to;
    return firstTooLong(lengths, m_longest, first.blockNumber() + 1);
}

void PGTextArea::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor c = textCursor();
    if (const auto tooLong = tooLongAfter(c.selectionStart(), c.selectionEnd(), source->text())) {
        showNotice(QStringLiteral("Not pasted: line %1 would be %2 characters long, more than the %3 this "
                                  "editor can hold.")
                       .arg(tooLong->first)
                       .arg(number(tooLong->second), number(m_longest)));
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

bool PGTextArea::replaceRange(int from, int to, const QString& text)
{
    if (isReadOnly())
        return false;
    const int end = std::max(0, document()->characterCount() - 1);
    from = std::clamp(from, 0, end);
    to = std::clamp(to, 0, end);
    if (from > to)
        std::swap(from, to);
    if (const auto tooLong = tooLongAfter(from, to, text)) {
        showNotice(QStringLiteral("Not inserted: line %1 would be %2 characters long, more than the %3 this "
                                  "editor can hold.")
                       .arg(tooLong->first)
                       .arg(number(tooLong->second), number(m_longest)));
        return false;
    }
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    if (text.isEmpty())
        c.removeSelectedText();
    else
        c.insertText(text); // one edit: the selection goes with it
    return true;
}

void PGTextArea::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const QTextCursor c = textCursor();
    if (!isReadOnly() && !typed.isEmpty() && typed.at(0).isPrint() && !c.hasSelection()
        && c.block().length() - 1 + typed.size() > m_longest) {
        showNotice(QStringLiteral("Line %1 has reached the %2 characters this editor can hold.")
                       .arg(c.blockNumber() + 1)
                       .arg(number(m_longest)));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PGTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!isReadOnly() && !commit.isEmpty()) {
        // The committed text replaces the selection, or the range the input
        // method names around the caret.
        const QTextCursor c = textCursor();
        int from = c.selectionStart();
        int to = c.selectionEnd();
        if (!c.hasSelection() && event->replacementLength() > 0) {
            from = std::max(0, c.position() + event->replacementStart());
            to = std::min(from + event->replacementLength(), std::max(0, document()->characterCount() - 1));
        }
        if (const auto tooLong = tooLongAfter(from, to, commit)) {
            showNotice(QStringLiteral("Line %1 has reached the %2 characters this editor can hold.")
                           .arg(tooLong->first)
                           .arg(number(m_longest)));
            // The composition goes on; only the committed text stays out.
            QInputMethodEvent rest(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&rest);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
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
