#include "admin/AdminCellDelegate.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <memory>

using Admin::Cell;
using Admin::Line;
using Admin::Tone;

namespace {

constexpr int PillPadX = 6;
constexpr int PillPadY = 2;
constexpr int ButtonPadX = 10;
constexpr int ButtonHeight = 26;
constexpr int IconSide = 12;
constexpr int LineGap = 1;

const Admin::Rows* rowsOf(const QModelIndex& index) { return qobject_cast<const Admin::Rows*>(index.model()); }

QFont::Weight weightOf(Admin::Weight w)
{
    switch (w) {
    case Admin::Weight::Medium: return QFont::Medium;
    case Admin::Weight::Semibold: return QFont::DemiBold;
    case Admin::Weight::Regular: break;
    }
    return QFont::Normal;
}

// Font metrics are asked for thousands of times while a long list scrolls;
// the console uses a handful of fonts.
const QFontMetrics& metrics(const QFont& f)
{
    static std::map<QString, std::unique_ptr<QFontMetrics>> cache;
    std::unique_ptr<QFontMetrics>& slot = cache[f.key()];
    if (!slot)
        slot = std::make_unique<QFontMetrics>(f);
    return *slot;
}

// A whole-pixel advance can fall short of the laid-out text by a fraction,
// and elidedText() then cuts a text measured to fit exactly: one pixel more.
int advance(const QFont& f, const QString& text) { return metrics(f).horizontalAdvance(text) + 1; }

int buttonWidth(const Cell& c, bool menu)
{
    const Line& l = c.lines.value(0);
    int w = ButtonPadX * 2 + advance(AdminCellDelegate::font(l), l.text);
    if (!c.icon.isEmpty() || menu)
        w += IconSide + 6;
    return w;
}

} // namespace

AdminCellDelegate::AdminCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QColor AdminCellDelegate::color(Tone tone, const QString& word) { return Theme::color(tone, word); }

QFont AdminCellDelegate::font(const Line& line)
{
    return line.mono ? PGFont::mono(line.size, weightOf(line.weight)) : PGFont::system(line.size, weightOf(line.weight));
}

int AdminCellDelegate::naturalWidth(const Cell& c)
{
    if (c.width > 0)
        return c.width;
    int w = 0;
    switch (c.kind) {
    case Cell::Kind::Text:
        for (const Line& l : c.lines)
            w = std::max(w, advance(font(l), l.text));
        break;
    case Cell::Kind::Pill:
        if (!c.lines.isEmpty())
            w = advance(font(c.lines.first()), c.lines.first().text) + PillPadX * 2;
        break;
    case Cell::Kind::Icon:
    case Cell::Kind::Busy: w = IconSide + 4; break;
    case Cell::Kind::Button: w = buttonWidth(c, false); break;
    case Cell::Kind::Menu: w = buttonWidth(c, true); break;
    }
    return w + PadX * 2;
}

bool AdminCellDelegate::wraps(const Cell& c)
{
    if (c.kind != Cell::Kind::Text)
        return false;
    return std::any_of(c.lines.begin(), c.lines.end(), [](const Line& l) { return l.maxLines > 1; });
}

QStringList AdminCellDelegate::shownLines(const Line& l, int width, Qt::TextElideMode mode)
{
    const QFont f = font(l);
    const QFontMetrics& fm = metrics(f);
    if (l.maxLines <= 1 || width <= 0 || advance(f, l.text) <= width)
        return {fm.elidedText(l.text, mode, std::max(0, width))};
    // Word-wrapped at the width; the last line allowed takes the rest of
    // the text, elided.
    QTextLayout layout(l.text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() + 1 == l.maxLines) {
            out << fm.elidedText(l.text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        out << l.text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int AdminCellDelegate::contentHeight(const Cell& c, int width)
{
    switch (c.kind) {
    case Cell::Kind::Text: {
        int h = 0;
        int count = 0;
        for (const Line& l : c.lines) {
            const int n = l.maxLines > 1 && width > 0 ? int(shownLines(l, width).size()) : 1;
            h += metrics(font(l)).height() * n;
            count += n;
        }
        return h + LineGap * std::max(0, count - 1);
    }
    case Cell::Kind::Pill:
        return c.lines.isEmpty() ? 0 : metrics(font(c.lines.first())).height() + PillPadY * 2;
    case Cell::Kind::Button:
    case Cell::Kind::Menu: return ButtonHeight;
    case Cell::Kind::Icon:
    case Cell::Kind::Busy: return IconSide;
    }
    return 0;
}

QSize AdminCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const Cell* c = rowsOf(index) ? rowsOf(index)->cell(index.row(), index.column()) : nullptr;
    if (!c)
        return {0, 0};
    return {naturalWidth(*c), contentHeight(*c) + PadY * 2};
}

void AdminCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Admin::Rows* rows = rowsOf(index);
    if (!rows)
        return;
    const QRect full = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    // The row: the chosen one on the raised colour, the current one (with
    // the keyboard in the table) faintly lit, every one over a hairline.
    const auto& selected = rows->selectedKey();
    if (selected && rows->row(index.row()).key == *selected)
        p->fillRect(full, Theme::raised());
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->hasFocus() && view->currentIndex().row() == index.row())
        p->fillRect(full, Theme::alpha(Qt::white, 0.04));
    p->fillRect(QRect(full.left(), full.bottom(), full.width(), 1), Theme::alpha(Theme::border(), 0.6));
    if (view && view->hasFocus() && view->currentIndex() == index)
        p->fillRect(QRect(full.left(), full.bottom(), full.width(), 1), Theme::alpha(Theme::brand(), 0.6));

    const Cell* c = rows->cell(index.row(), index.column());
    if (!c || c->lines.isEmpty()) {
        p->restore();
        return;
    }
    const QRect box = full.adjusted(PadX, 0, -PadX, 0);
    const Line& first = c->lines.first();

    switch (c->kind) {
    case Cell::Kind::Text: {
        const int h = contentHeight(*c, box.width());
        int y = full.top() + (full.height() - h) / 2;
        for (const Line& l : c->lines) {
            const QFont f = font(l);
            const QFontMetrics& fm = metrics(f);
            p->setFont(f);
            p->setPen(color(l.tone, l.text));
            for (const QString& shown : shownLines(l, box.width(), c->elideMiddle ? Qt::ElideMiddle : Qt::ElideRight)) {
                p->drawText(QRect(box.left(), y, box.width(), fm.height()),
                            (c->trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
                y += fm.height() + LineGap;
            }
        }
        break;
    }
    case Cell::Kind::Pill: {
        const QFont f = font(first);
        const QFontMetrics& fm = metrics(f);
        const QColor tone = color(first.tone, first.text);
        const int w = std::min(box.width(), advance(f, first.text) + PillPadX * 2);
        const int h = fm.height() + PillPadY * 2;
        const QRectF r(box.left(), full.top() + (full.height() - h) / 2.0, w, h);
        Theme::drawRounded(*p, r, h / 2.0, Theme::alpha(tone, 0.12), Theme::alpha(tone, 0.25));
        p->setFont(f);
        p->setPen(tone);
        p->drawText(r, Qt::AlignCenter, fm.elidedText(first.text, Qt::ElideRight, w - PillPadX * 2));
        break;
    }
    case Cell::Kind::Icon: {
        const QRect r(box.left() + (box.width() - IconSide) / 2, full.top() + (full.height() - IconSide) / 2, IconSide,
                      IconSide);
        Icons::get(first.text, color(first.tone)).paint(p, r);
        break;
    }
    case Cell::Kind::Button:
    case Cell::Kind::Menu: {
        const bool menu = c->kind == Cell::Kind::Menu;
        const int w = std::min(box.width(), buttonWidth(*c, menu));
        const QRectF r(box.left(), full.top() + (full.height() - ButtonHeight) / 2.0, w, ButtonHeight);
        Theme::drawRounded(*p, r.adjusted(0.5, 0.5, -0.5, -0.5), 6, Theme::raised(), Theme::border());
        int x = int(r.left()) + ButtonPadX;
        const int iconTop = int(r.top() + (ButtonHeight - IconSide) / 2.0);
        if (!c->icon.isEmpty()) {
            Icons::get(c->icon, Theme::text()).paint(p, QRect(x, iconTop, IconSide, IconSide));
            x += IconSide + 6;
        }
        const QFont f = font(first);
        p->setFont(f);
        p->setPen(Theme::text());
        const int textRight = int(r.right()) - ButtonPadX - (menu ? IconSide + 6 : 0);
        p->drawText(QRect(x, int(r.top()), std::max(0, textRight - x), ButtonHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    metrics(f).elidedText(first.text, Qt::ElideRight, std::max(0, textRight - x)));
        if (menu)
            Icons::get(QStringLiteral("chevron.down"), Theme::muted())
                .paint(p, QRect(int(r.right()) - ButtonPadX - IconSide, iconTop, IconSide, IconSide));
        break;
    }
    case Cell::Kind::Busy: {
        // A still ring with a lit quarter: the row's change is under way.
        const QRectF r(box.left() + (box.width() - IconSide) / 2.0, full.top() + (full.height() - IconSide) / 2.0,
                       IconSide, IconSide);
        p->setPen(QPen(Theme::alpha(Theme::muted(), 0.3), 1.5));
        p->drawEllipse(r.adjusted(1, 1, -1, -1));
        p->setPen(QPen(Theme::muted(), 1.5));
        p->drawArc(r.adjusted(1, 1, -1, -1), 90 * 16, -90 * 16);
        break;
    }
    }
    p->restore();
}
