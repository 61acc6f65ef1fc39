#include "kit/feedback/LogBox.h"

#include "core/Text.h"
#include "kit/LineView.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QColor kLogBoxInk(212, 212, 216);
const QColor kLogBoxPanel(11, 11, 11);
constexpr int kLogBoxInset = 3; // keeps the view's square corners inside the rounded panel
// How much of a line's start a tone reads.
constexpr qsizetype kToneChars = 16;
} // namespace

// The lines of one whole text, painted where they are in view. The text is
// kept as it is (a copy shares it) with a sparse index of where its lines
// start: a mark every MarkLines lines, and at the first line that starts
// MarkChars or more past the last mark, so a line is found by reading at most
// MarkLines line breaks within MarkChars characters, and a text of millions
// of short lines costs a few bytes per 64 of them.
//
// Lines end at "\n"; a "\r" just before it is not part of the line; a final
// line break opens no empty line; an empty text has no lines.
class LogLines : public LineView {
public:
    LogLines(const LogBox::Look& look, QWidget* parent) : LineView(parent), m_look(look)
    {
        setFont(PGFont::mono(look.fontPx));
        setRowHeight(fontMetrics().lineSpacing());
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pad = std::max(0, look.pad - look.inset);
        setViewportMargins(0, m_pad, 0, m_pad);
        // Transparent over the box's panel.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        Theme::setRole(this, QPalette::Base, Qt::transparent);
    }

    const QString& shown() const { return m_text; }

    // Shows `text`; `grown` says it starts with the text shown now, so the
    // lines before the current last one stay as they are indexed.
    void setShown(const QString& text, bool grown)
    {
        m_text = text;
        m_cache = Mark{0, 0};
        if (grown && m_lines > 0) {
            while (m_marks.size() > 1 && m_marks.constLast().line > m_lastLine)
                m_marks.removeLast();
            index(m_lastLine, m_lastStart);
        } else {
            clearSelection();
            m_marks = {Mark{0, 0}};
            m_widestBefore = 0;
            index(0, 0);
        }
        rowsChanged();
        setWidest(int(std::min<qreal>(qreal(m_widestChars) * charAdvance() + 2 * m_pad + 1,
                                      std::numeric_limits<int>::max() / 2)));
    }

    qsizetype rowCount() const override { return m_lines; }

    // Where line `i` starts in the text, and where it ends (before its "\r\n" or "\n").
    qsizetype lineStart(qsizetype i) const
    {
        const auto mark = std::prev(std::upper_bound(m_marks.cbegin(), m_marks.cend(), i,
                                                     [](qsizetype line, const Mark& m) { return line < m.line; }));
        Mark from = *mark;
        if (m_cache.line <= i && m_cache.line > from.line)
            from = m_cache;
        const QStringView t(m_text);
        qsizetype at = from.at;
        for (qsizetype k = from.line; k < i; ++k)
            at = t.indexOf(QLatin1Char('\n'), at) + 1;
        m_cache = Mark{i, at};
        return at;
    }
    qsizetype lineEnd(qsizetype start) const
    {
        const QStringView t(m_text);
        const qsizetype nl = t.indexOf(QLatin1Char('\n'), start);
        qsizetype end = nl < 0 ? t.size() : nl;
        if (nl >= 0 && end > start && t[end - 1] == QLatin1Char('\r'))
            --end;
        return end;
    }

protected:
    QString rowText(qsizetype row) const override
    {
        const qsizetype s = lineStart(row);
        return m_text.mid(s, lineEnd(s) - s);
    }
    // Read aloud as it is shown: a bounded slice of the line (only that much is copied).
    QString rowSpoken(qsizetype row) const override
    {
        const qsizetype s = lineStart(row);
        const qsizetype n = lineEnd(s) - s;
        const qsizetype most = 2 * Text::ShownEnd + 1;
        if (n <= most)
            return m_text.mid(s, n);
        return Text::shownSlice(m_text.mid(s, Text::ShownEnd + 1));
    }
    int rowWidth(qsizetype) const override { return 0; }

    // The text as written from the start of `first` to the end of `last`
    // (its line break too when it is the text's last line): all of the
    // lines is exactly the text.
    QString rowsText(qsizetype first, qsizetype last) const override
    {
        if (first == 0 && last >= m_lines - 1)
            return m_text;
        const auto [from, to] = span(first, last);
        return m_text.mid(from, to - from);
    }
    // A part of a text of megabytes is copied on a worker thread (the whole
    // of it is the text itself, shared at once).
    std::function<QString()> rowsTextSource(qsizetype first, qsizetype last) const override
    {
        if (first == 0 && last >= m_lines - 1)
            return {};
        const auto [from, to] = span(first, last);
        return [text = m_text, from = from, to = to] { return text.mid(from, to - from); };
    }

    void paintRow(QPainter& p, qsizetype row, const QRect& rect) override
    {
        const qsizetype s = lineStart(row);
        const qsizetype n = lineEnd(s) - s;
        p.setPen(m_look.tone ? m_look.tone(m_text.mid(s, std::min(n, kToneChars))) : m_look.ink);
        paintColumns(p, rect, m_pad, n, [&](qsizetype from, qsizetype count) { return m_text.mid(s + from, count); });
    }

    // A box that keeps its end in view keeps it when its size changes.
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        LineView::resizeEvent(e);
        if (m_look.followEnd && atEnd)
            bar->setValue(bar->maximum());
    }

    void fontChanged() override
    {
        setRowHeight(fontMetrics().lineSpacing());
        setWidest(int(std::min<qreal>(qreal(m_widestChars) * charAdvance() + 2 * m_pad + 1,
                                      std::numeric_limits<int>::max() / 2)));
    }

private:
    struct Mark {
        qsizetype line;
        qsizetype at;
    };
    static constexpr qsizetype MarkLines = 64;
    static constexpr qsizetype MarkChars = 64 * 1024;

    std::pair<qsizetype, qsizetype> span(qsizetype first, qsizetype last) const
    {
        const qsizetype from = lineStart(first);
        const qsizetype to = last >= m_lines - 1 ? m_text.size() : lineEnd(lineStart(last));
        return {from, to};
    }

    // Indexes the lines from line `line`, which starts at `at`; every line
    // before it is indexed and m_widestBefore is the longest of them. One
    // pass of a vectorised search for line breaks: a 32 MiB text takes a few
    // milliseconds.
    void index(qsizetype line, qsizetype at)
    {
        const QStringView t(m_text);
        const qsizetype n = t.size();
        if (n == 0) {
            m_lines = 0;
            m_lastLine = m_lastStart = m_widestBefore = m_widestChars = 0;
            return;
        }
        for (;;) {
            const qsizetype nl = t.indexOf(QLatin1Char('\n'), at);
            if (nl < 0) {
                m_widestChars = std::max(m_widestBefore, n - at);
                break;
            }
            const qsizetype length = nl - at - (nl > at && t[nl - 1] == QLatin1Char('\r') ? 1 : 0);
            if (nl + 1 == n) { // a final line break ends the last line
                m_widestChars = std::max(m_widestBefore, length);
                break;
            }
            m_widestBefore = std::max(m_widestBefore, length);
            at = nl + 1;
            ++line;
            const Mark& mark = m_marks.constLast();
            if (line - mark.line >= MarkLines || at - mark.at >= MarkChars)
                m_marks.append(Mark{line, at});
        }
        m_lines = line + 1;
        m_lastLine = line;
        m_lastStart = at;
    }

    LogBox::Look m_look;
    int m_pad = 0;
    QString m_text;
    QList<Mark> m_marks{Mark{0, 0}};
    mutable Mark m_cache{0, 0}; // the line looked up last: paints go down the rows in view
    qsizetype m_lines = 0;
    qsizetype m_lastLine = 0;
    qsizetype m_lastStart = 0;
    qsizetype m_widestBefore = 0; // the longest line before the last one
    qsizetype m_widestChars = 0;  // the longest line
};

LogBox::Look LogBox::Look::log()
{
    return {kLogBoxPanel, Theme::border(), 8, kLogBoxInset, kLogBoxInk, 10.5, 10, QObject::tr("No output."), true, false, {}};
}

LogBox::Look LogBox::Look::field(const QColor& fill, const QColor& ink)
{
    return {fill, Theme::border(), 8, kLogBoxInset, ink, 11, 12, QString(), false, true, {}};
}

LogBox::Look LogBox::Look::lines(const QColor& ink) { return {QColor(), QColor(), 0, 0, ink, 11, 0, QString(), false, true, {}}; }

LogBox::LogBox(const QString& text, QWidget* parent) : LogBox(Look::log(), text, parent) {}

LogBox::LogBox(const Look& look, const QString& text, QWidget* parent) : QWidget(parent), m_look(look)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(look.inset, look.inset, look.inset, look.inset);
    m_view = new LogLines(look, this);
    m_view->setObjectName(QStringLiteral("logView"));
    box->addWidget(m_view);
    setFocusProxy(m_view);
    setSizePolicy(QSizePolicy::Expanding, look.fitLines ? QSizePolicy::Preferred : QSizePolicy::Expanding);

    m_view->setShown(m_look.empty, false);
    m_view->setSelectable(false);
    setText(text);
}

LineView* LogBox::view() const { return m_view; }

QString LogBox::shownText() const { return m_view->shown(); }

qsizetype LogBox::lineCount() const { return m_view->rowCount(); }

void LogBox::selectAll() { m_view->selectAll(); }

QString LogBox::selectedText() const { return m_view->selectedText(); }

void LogBox::setSelectable(bool selectable)
{
    m_selectable = selectable;
    m_view->setSelectable(selectable && !m_showingEmpty);
}

void LogBox::setText(const QString& text)
{
    if (text == m_text && (!text.isEmpty() || m_showingEmpty))
        return;
    const bool grown = !m_showingEmpty && !m_text.isEmpty() && text.startsWith(m_text);
    m_text = text;
    m_showingEmpty = text.isEmpty();
    m_view->setShown(m_showingEmpty ? m_look.empty : text, grown);
    m_view->setSelectable(m_selectable && !m_showingEmpty);
    if (m_look.fitLines)
        updateGeometry();
    if (m_look.followEnd) {
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->maximum());
        scrollToEndLater();
    }
}

QSize LogBox::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    if (!m_look.fitLines)
        return hint;
    // As high as the lines, with room for the sideways scroll bar.
    const qint64 h = qint64(m_view->rowCount()) * m_view->rowHeight() + 2 * std::max(m_look.pad, m_look.inset)
                     + m_view->horizontalScrollBar()->sizeHint().height() + 2;
    return {hint.width(), int(std::clamp<qint64>(h, minimumHeight(), maximumHeight()))};
}

void LogBox::scrollToEndLater()
{
    // After the layout has given the view its size; before it the scroll
    // bar has the range of the old size.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = m_view->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void LogBox::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_look.followEnd)
        scrollToEndLater();
}

void LogBox::paintEvent(QPaintEvent*)
{
    const auto none = [](const QColor& c) { return !c.isValid() || c.alpha() == 0; };
    if (none(m_look.fill) && none(m_look.edge))
        return;
    QPainter p(this);
    Theme::drawRounded(p, QRectF(rect()), m_look.radius, none(m_look.fill) ? QColor(Qt::transparent) : m_look.fill,
                       none(m_look.edge) ? QColor(Qt::transparent) : m_look.edge);
}
