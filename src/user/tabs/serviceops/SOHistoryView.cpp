/*
 * Draws log lines as rows of time, stream tag and message, reading them straight from the
 * SOHistoryLines it was given. Painting and measuring both go through shown(), which strips, cuts,
 * highlights and lays out a message once and keeps the result in m_shown. paintEvent() passes the
 * entries of the last paint on through m_before, so rows still in view are reused and the others
 * dropped. A new query or font empties both hashes, because the layouts hold the old marks or
 * glyphs.
 */
#include "user/tabs/serviceops/SOHistoryView.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/tabs/serviceops/SOFmt.h"
#include "user/tabs/serviceops/SOHistoryLines.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// A message of megabytes draws (and scrolls to) the start of it: 4,000 characters.
constexpr int HistorySlices = 4;
bool isErr(const SOLogLine& l) { return l.stream == QLatin1String("stderr"); }
}

SOHistoryView::SOHistoryView(const SOHistoryLines* lines, QWidget* parent) : LineView(parent), m_lines(lines)
{
    Theme::setRole(viewport(), QPalette::Base, Theme::grey(Theme::Grey::g11));
    Theme::setBackground(viewport(), Theme::grey(Theme::Grey::g11));
    setFont(PGFont::mono(11));
    setRowHeight(fontMetrics().height() + 3);
    fontChanged();
    ShownText::setAccessibleName(this, QStringLiteral("Log history lines"));
}

void SOHistoryView::setQuery(const QString& applied, bool regex)
{
    m_highlighter = SOAnsi::Highlighter(applied, regex);
    m_shown.clear(); // the rows mark other matches
    m_before.clear();
    viewport()->update();
}

void SOHistoryView::fontChanged()
{
    m_shown.clear();
    m_before.clear();
    // 19 characters: in a fixed-pitch font a time of that length takes this width whatever its
    // digits.
    m_timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("May 00 00:00:00.000"));
    m_tagWidth = fontMetrics().horizontalAdvance(QStringLiteral("err"));
}

qsizetype SOHistoryView::rowCount() const { return m_lines->size(); }

QString SOHistoryView::rowText(qsizetype row) const
{
    const SOLogLine& l = m_lines->at(row);
    // Raw time, full stream name and the whole stripped message, the same form
    // SOLogHistory::save() writes.
    return l.t + QLatin1Char(' ') + l.stream + QLatin1Char(' ') + SOAnsi::strip(l.message);
}

QString SOHistoryView::rowSpoken(qsizetype row) const
{
    const SOLogLine& l = m_lines->at(row);
    // What the row shows of its message: a read of the rows in view does not
    // strip the whole of a message of megabytes each time.
    return SOFmt::ts(l.t) + QLatin1Char(' ') + (isErr(l) ? QStringLiteral("err") : QStringLiteral("out"))
           + QLatin1Char(' ') + shown(row).text;
}

// Finds an entry by the address of the message's characters, not by row number, so it still fits
// after new lines have shifted the rows. The QString copy in the entry shares that buffer, which
// keeps the address from being reused for another text while the entry lives. The size is compared
// too, since strings of different length can start at one address.
const SOHistoryView::Shown& SOHistoryView::shown(qsizetype row) const
{
    const QString& message = m_lines->at(row).message;
    const QChar* key = message.constData();
    if (auto it = m_shown.constFind(key); it != m_shown.cend() && it->message.size() == message.size())
        return *it;
    if (auto it = m_before.find(key); it != m_before.end() && it->message.size() == message.size())
        return *m_shown.insert(key, std::move(*it));
    Shown s{message, ShownText::lines(SOAnsi::strip(message), HistorySlices), 0, {}};
    // Line breaks inside a message are shown as spaces: one row, one line.
    s.text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.layout = std::make_shared<QTextLayout>(s.text, font());
    s.layout->setCacheEnabled(true);
    QList<QTextLayout::FormatRange> formats;
    // The ranges are computed on the text the layout holds, after the cut and the replacements, so
    // start and length fit it.
    for (const SOAnsi::Range& r : m_highlighter.ranges(s.text)) {
        QTextLayout::FormatRange f;
        f.start = r.start;
        f.length = r.length;
        f.format.setForeground(Theme::brand());
        f.format.setBackground(Theme::alpha(Theme::brand(), 0.22));
        formats.append(f);
    }
    s.layout->setFormats(formats);
    s.layout->beginLayout();
    QTextLine line = s.layout->createLine();
    // 1,048,576 px, about 262 px for each of 4,000 characters, so the text stays on the single
    // line that paintRow() draws.
    line.setLineWidth(1 << 20);
    s.layout->endLayout();
    s.width = int(std::ceil(line.naturalTextWidth()));
    return *m_shown.insert(key, std::move(s));
}

void SOHistoryView::paintEvent(QPaintEvent* event)
{
    // Only the rows of the last paint are kept.
    m_before.swap(m_shown);
    m_shown.clear();
    LineView::paintEvent(event);
    // Entries not taken over by now belong to rows this paint did not ask for.
    m_before.clear();
}

void SOHistoryView::paintRow(QPainter& p, qsizetype row, const QRect& rect)
{
    const SOLogLine& l = m_lines->at(row);
    const bool err = isErr(l);
    if (err)
        p.fillRect(rect, Theme::alpha(Theme::bad(), 0.035));
    int x = 10 - scrollX();
    const QString time = SOFmt::ts(l.t);
    p.setPen(Theme::faint());
    p.drawText(QRect(x, rect.y(), 1 << 16, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, time);
    x += std::max(m_timeWidth, fontMetrics().horizontalAdvance(time)) + 8;
    p.setPen(err ? Theme::alpha(Theme::bad(), 0.8) : Theme::grey(Theme::Grey::zinc700));
    p.drawText(QRect(x, rect.y(), m_tagWidth + 4, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
               err ? QStringLiteral("err") : QStringLiteral("out"));
    x += m_tagWidth + 8;

    const Shown& shown = this->shown(row);
    p.setPen(err ? Theme::alpha(QColor(254, 202, 202), 0.9) : Theme::grey(Theme::Grey::zinc300));
    const QTextLine line = shown.layout->lineAt(0);
    // Centred in the row: a 14 px line in a 17 px row starts 1.5 px down.
    shown.layout->draw(&p, QPointF(x, rect.y() + (rect.height() - line.height()) / 2.0));
}

int SOHistoryView::rowWidth(qsizetype row) const
{
    // The same columns as paintRow() plus 12 px at the right: with a time of 130, a tag of 20 and
    // a message of 300 this is 10 + 130 + 8 + 20 + 8 + 300 + 12 = 488.
    return 10 + m_timeWidth + 8 + m_tagWidth + 8 + shown(row).width + 12;
}
