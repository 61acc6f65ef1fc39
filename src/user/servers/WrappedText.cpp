#include "user/servers/WrappedText.h"

#include "kit/ShownText.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace {
// The most lines' worth of a message that is laid out (ShownText::lines).
constexpr int kWrappedLines = 16;
} // namespace

const QStaticText& WrappedText::laid(const QString& text, const QFont& font, int width) const
{
    // The same text again is most often the same string (a row's record is
    // copied, not decoded again): comparing it costs nothing then.
    if (width != m_width || font != m_font || text != m_text) {
        m_text = text;
        m_font = font;
        m_width = width;
        m_laid = QStaticText(ShownText::lines(text, kWrappedLines));
        m_laid.setTextFormat(Qt::PlainText);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_laid.setTextOption(option);
        m_laid.setTextWidth(std::max(1, width));
        m_laid.prepare(QTransform(), font);
    }
    return m_laid;
}

int WrappedText::height(const QString& text, const QFont& font, int width) const
{
    if (text.isEmpty())
        return 0;
    return int(std::ceil(laid(text, font, width).size().height()));
}

void WrappedText::paint(QPainter& p, const QPoint& at, const QString& text, const QFont& font, int width) const
{
    if (text.isEmpty())
        return;
    const QStaticText& shown = laid(text, font, width);
    p.setFont(font);
    p.drawStaticText(at, shown);
}
