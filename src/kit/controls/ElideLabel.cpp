/*
 * Keeps a full text and shows as much of it on one line as the width allows. Changes of text, base
 * font, minimum scale, mode or size all end in refit(), which settles the drawn font, the shown
 * text, the tooltip and the elided flag. The size hints use the full text and the base font, not
 * the fitted result, so shrinking does not feed back into the layout. When a selection is copied
 * from shortened text, selectedWhole() maps it back to the full text.
 */
#include "kit/controls/ElideLabel.h"

#include "kit/controls/Menu.h"

#include "kit/Clipboard.h"
#include "kit/ShownText.h"
#include "kit/feedback/PlainTip.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {
// One line: line breaks of any kind become spaces.
QString oneLine(QString s)
{
    // Replaced one for one ("\r\n" becomes two spaces), so the length stays the same: refit()
    // compares lengths to notice a cut, and selectedWhole() uses positions in this line as
    // positions in m_full.
    for (QChar& c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x0085))
            c = QLatin1Char(' ');
    return s;
}

// A QFont is sized in pixels or in points, and the unit not in use reads as -1, so the one in use
// is scaled. Pixel sizes round down: 13 px at 0.9 becomes 11 px. Neither goes below 1.
void scaleFont(QFont& f, const QFont& base, qreal scale)
{
    if (base.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::floor(base.pixelSize() * scale))));
    else if (base.pointSizeF() > 0)
        f.setPointSizeF(std::max<qreal>(1, base.pointSizeF() * scale));
}
} // namespace

ElideLabel::ElideLabel(Qt::TextElideMode mode, QWidget* parent) : Label(parent), m_base(font()), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElideLabel::setFullText(const QString& text)
{
    if (text != m_full) {
        m_full = text;
        updateGeometry();
    }
    refit();
}

void ElideLabel::setBaseFont(const QFont& font)
{
    m_base = font;
    Label::setFont(font);
    updateGeometry();
    refit();
}

void ElideLabel::setMinimumScale(qreal scale)
{
    // A non-finite scale counts as 1, which means no shrinking.
    m_minScale = std::clamp<qreal>(std::isfinite(scale) ? scale : 1.0, 0.1, 1.0);
    refit();
}

void ElideLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    refit();
}

QSize ElideLabel::sizeHint() const
{
    const QFontMetrics fm(m_base);
    const QMargins m = contentsMargins();
    return {ShownText::advance(fm, oneLine(ShownText::slice(m_full))) + m.left() + m.right() + 2 * margin() + 1,
            fm.height() + m.top() + m.bottom() + 2 * margin()};
}

QSize ElideLabel::minimumSizeHint() const
{
    const QFontMetrics fm(m_base);
    const QMargins m = contentsMargins();
    // Only the ellipsis has to fit, so a layout may squeeze the label far below the width of its
    // text.
    const int ell = m_full.isEmpty() ? 0 : fm.horizontalAdvance(QChar(0x2026));
    return {ell + m.left() + m.right() + 2 * margin(), fm.height() + m.top() + m.bottom() + 2 * margin()};
}

void ElideLabel::resizeEvent(QResizeEvent* e)
{
    Label::resizeEvent(e);
    refit();
}

void ElideLabel::refit()
{
    // The slice of a long text (marked where it is cut) is all that is measured.
    const QString line = oneLine(ShownText::slice(m_full, m_mode));
    // A text shortened by the slice counts as elided even if the slice fits the width, so the
    // tooltip still offers all of it.
    const bool cut = line.size() != m_full.size();
    const int avail = std::max(0, contentsRect().width() - 2 * margin());
    QFont f = m_base;
    int need = QFontMetrics(f).horizontalAdvance(line);
    if (need > avail && m_minScale < 1.0 && need > 0) {
        // With 200 px needed, 150 available and a minimum of 0.6, the scale is 0.75 and the text
        // may fit whole. With 100 available, 0.5 is raised to 0.6 and the rest is left to eliding.
        const qreal scale = std::max(m_minScale, qreal(avail) / need);
        scaleFont(f, m_base, scale);
        need = QFontMetrics(f).horizontalAdvance(line);
        // Whole-pixel sizes may land a pixel short: step down once more.
        if (need > avail && scale > m_minScale) {
            scaleFont(f, m_base, std::max(m_minScale, scale * 0.95));
            need = QFontMetrics(f).horizontalAdvance(line);
        }
    }
    if (font() != f)
        Label::setFont(f);
    const bool elide = need > avail;
    const QString shown = elide ? QFontMetrics(f).elidedText(line, m_mode, avail) : line;
    m_elided = elide || cut;
    if (Label::text() != shown)
        Label::setText(shown);
    // Rich text is never wanted here: show the full value literally.
    setToolTip(m_elided ? plainTip(m_full) : QString());
}

// Maps the selection by position. For "abcdefghij" shown as "abc…hij", head and tail are 3 and
// cutEnd is 4. Selecting "c…h" (2 to 5) ends past the cut, so 5 moves by the 3 characters missing
// and the result is "cdefgh"; selecting "…" alone gives "defg".
QString ElideLabel::selectedWhole() const
{
    if (!hasSelectedText())
        return {};
    const QString shown = Label::text();
    const QString full = oneLine(m_full);
    // Same length and positions, but taken from m_full so that the original line breaks are
    // copied.
    if (shown == full)
        return m_full.mid(selectionStart(), selectedText().size());
    // The shown text is the full one's start, a cut, and its end: the
    // characters they share at each end place the cut.
    const qsizetype most = std::min(shown.size(), full.size());
    qsizetype head = 0;
    while (head < most && shown.at(head) == full.at(head))
        ++head;
    qsizetype tail = 0;
    // Bounded by what head left over, so a repeated character is not counted at both ends.
    while (tail < most - head && shown.at(shown.size() - 1 - tail) == full.at(full.size() - 1 - tail))
        ++tail;
    const qsizetype cutEnd = shown.size() - tail;
    const auto place = [&](qsizetype at, bool start) -> qsizetype {
        if (at <= head)
            return at;
        if (at >= cutEnd)
            return at + (full.size() - shown.size());
        // Reached only when the cut is marked by more than one character.
        return start ? head : full.size() - tail; // inside the cut: all of it
    };
    const qsizetype from = place(selectionStart(), true);
    const qsizetype to = place(selectionStart() + selectedText().size(), false);
    return m_full.mid(from, std::max<qsizetype>(0, to - from));
}

void ElideLabel::keyPressEvent(QKeyEvent* e)
{
    // Not passed on to the base class, so its own copy cannot replace the whole text on the
    // clipboard.
    if (e->matches(QKeySequence::Copy) && hasSelectedText()) {
        Clipboard::setText(selectedWhole());
        e->accept();
        return;
    }
    Label::keyPressEvent(e);
}

void ElideLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first, so that whatever it puts in the selection buffer is overwritten
    // below.
    Label::mouseReleaseEvent(e);
    // The desktop's selection buffer gets what the selection stands for too.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_elided && hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedWhole(), QClipboard::Selection);
}

void ElideLabel::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_elided) {
        Label::contextMenuEvent(e);
        return;
    }
    auto* menu = new Menu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Taken when the menu opens and captured by value, so a text change while it is open does not
    // alter what Copy gives. Without a selection it is the full text.
    const QString copied = hasSelectedText() ? selectedWhole() : m_full;
    menu->addAction(tr("Copy"), menu, [copied] { Clipboard::setText(copied); });
    menu->popup(e->globalPos());
    e->accept();
}
