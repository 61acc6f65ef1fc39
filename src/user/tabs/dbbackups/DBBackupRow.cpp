/*
 * Draws one backup as a painted row, without child widgets. setBackup() reduces the record, the
 * upload progress and the download state to one of three kinds of line plus a few flags;
 * geometry() places everything for a given width, and height(), parts() and paint() all take their
 * positions from it, so what is seen, pressed and read aloud stays aligned. Texts that need
 * formatting are made on first use by makeTexts(). shape() and heightKey() condense the state into
 * values that can be compared, and press() runs the actions given to the constructor.
 */
#include "user/tabs/dbbackups/DBBackupRow.h"

#include "core/Fmt.h"
#include "core/database/DBBackupText.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/dbbackups/DBBar.h"
#include "user/tabs/dbbackups/DbBackupsTab.h"

#include <QPainter>

namespace {

constexpr int Pad = 12;
constexpr int Tile = 34;
// 12 + 34 + 12 = 58: the text starts one padding after the tile.
constexpr int TextX = Pad + Tile + Pad;
constexpr int Gap = 6;           // between the actions
constexpr int ButtonHeight = 26; // a ghost button
constexpr int TrashSide = 20;
constexpr int ProgressWidth = 240;
const QString kBullet = QStringLiteral("\u2022");

QFont nameFont() { return PGFont::system(12, QFont::Medium); }
QFont buttonFont() { return PGFont::system(12, QFont::Medium); }
QFont pillFont() { return PGFont::system(10, QFont::DemiBold); }

QString buttonText(DBBackupRow::Button b)
{
    // An empty text marks a button that is an icon alone; buttonSize(), buttonName() and paint()
    // all rely on that.
    switch (b) {
    case DBBackupRow::Button::Restore:
        return QStringLiteral("Restore");
    case DBBackupRow::Button::Download:
        return QStringLiteral("Download");
    default:
        return {};
    }
}

QString buttonIcon(DBBackupRow::Button b)
{
    switch (b) {
    case DBBackupRow::Button::Restore:
        return QStringLiteral("arrow.counterclockwise");
    case DBBackupRow::Button::Download:
        return QStringLiteral("arrow.down.to.line");
    case DBBackupRow::Button::Cancel:
        return QStringLiteral("xmark");
    case DBBackupRow::Button::Delete:
        return QStringLiteral("trash");
    }
    return {};
}

QString buttonTip(DBBackupRow::Button b)
{
    // buttonName() falls back to this for a button without text, so Cancel and Delete must have a
    // tip or they would have no name.
    switch (b) {
    case DBBackupRow::Button::Restore:
        return QStringLiteral("Restore into a new database");
    case DBBackupRow::Button::Cancel:
        return QStringLiteral("Cancel download");
    case DBBackupRow::Button::Delete:
        return QStringLiteral("Delete backup");
    default:
        return {};
    }
}

// A button's size: a ghost button (text and icon, or the icon alone) or the
// bare trash icon.
QSize buttonSize(DBBackupRow::Button b)
{
    if (b == DBBackupRow::Button::Delete)
        return {TrashSide, TrashSide};
    const QString text = buttonText(b);
    // 10 px on either side and the 13 px icon; a text adds its width and a 5 px gap. A text 48 px
    // wide gives 86, the icon alone 33. paint() centres its content by the same numbers, so change
    // both together.
    int w = 20 + 13;
    if (!text.isEmpty())
        w += QFontMetrics(buttonFont()).horizontalAdvance(text) + 5;
    return {std::max(w, 26), ButtonHeight};
}

QSize pillSize()
{
    // 6 px on either side of the word and 2 px above and below it. The word and the font must
    // match what paint() draws.
    const QFontMetrics fm(pillFont());
    return {fm.horizontalAdvance(QStringLiteral("Auto")) + 12, fm.height() + 4};
}

void drawText(QPainter& p, const QRect& r, int align, const QFont& f, const QColor& c, const QString& s)
{
    p.setFont(f);
    p.setPen(c);
    // Measured first, so that only a text too wide for its rectangle is shortened; the width is
    // kept from going negative for a very narrow row.
    const QFontMetrics fm(f);
    p.drawText(r, align | Qt::TextSingleLine,
               ShownText::advance(fm, s) <= r.width() ? s : ShownText::elided(fm, s, Qt::ElideRight, std::max(0, r.width())));
}

void drawBar(QPainter& p, const QRectF& track, std::optional<double> fraction)
{
    const qreal r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::raised());
    p.drawRoundedRect(track, r, r);
    // An unknown fraction is told apart by a paler fill; its width comes from DBBar::fillWidth().
    p.setBrush(fraction ? Theme::info() : Theme::alpha(Theme::info(), 0.5));
    p.drawRoundedRect(QRectF(track.left(), track.top(), DBBar::fillWidth(fraction, track.width()), track.height()), r, r);
    // Otherwise the shapes drawn next would be filled too. The pen stays off, so the next drawing
    // must set its own.
    p.setBrush(Qt::NoBrush);
}

} // namespace

// Where the parts of a row fall.
struct DBBackupRow::Geometry {
    int height = 0;
    QRect tile;
    QRect name;
    // The top of whatever stands under the name: the details or the progress head.
    int lineTop = 0;
    // Where the name and the line under it must end, one padding before the pill or the first
    // button.
    int textRight = 0;
    int errorHeight = 0;
    // Stays null unless the backup is automatic.
    QRect pill;
    QList<QPair<Button, QRect>> buttons;
};

DBBackupRow::DBBackupRow(Actions actions) : m_actions(std::move(actions)) {}

void DBBackupRow::setBackup(const DBBackup& b, const std::optional<DBProgress>& p, const std::optional<DBDownloadState>& d)
{
    m_backup = b;
    // The cached name, stamp and size belong to the previous backup; the next makeTexts() formats
    // them again.
    m_textsMade = false;
    m_tip = b.filename.value_or(QString());
    m_auto = b.isAutomatic();
    m_completed = b.status == QLatin1String("completed");
    m_downloading = d.has_value();
    // Only some branches below set these three, so a value from an earlier call would otherwise
    // linger. The phase, amount, fraction and status need no reset: they are read only under a
    // line kind that has just set them.
    m_offsiteError.reset();
    m_error.reset();
    m_detail.reset();
    // An upload still running takes the line even during a download, though m_downloading still
    // turns the Download button into Cancel. Once the upload is final, the download has the line,
    // and without one the details do.
    if (p && !p->isFinal()) {
        m_lineKind = QStringLiteral("progress");
        m_phase = DBBackupText::phaseLabel(p->phase);
        m_amount = DBBackupText::progressAmount(*p);
        m_fraction = DBBackupText::progressFraction(*p);
        m_detail = DBBackupText::uploadDetail(*p);
    } else if (!d) {
        m_lineKind = QStringLiteral("details");
        m_status = b.status.value_or(Fmt::dash());
        // Both errors are kept only when they have text, so later code can take a set value to
        // mean that there is something to show.
        if (p && p->phase == QLatin1String("failed") && p->error && !p->error->isEmpty())
            m_offsiteError = *p->error;
        if (b.status == QLatin1String("failed") && b.error && !b.error->isEmpty())
            m_error = *b.error;
    } else {
        m_lineKind = QStringLiteral("download");
        m_phase = QStringLiteral("Downloading");
        m_amount = DBBackupText::downloadAmount(d->fraction, d->bytes);
        m_fraction = d->fraction;
    }
}

void DBBackupRow::makeTexts() const
{
    // Const but filling cached fields, so every reader of m_name, m_stamp or m_size must call this
    // first. Repeated calls cost one test until setBackup() clears the flag.
    if (m_textsMade)
        return;
    m_textsMade = true;
    m_name = DBBackupText::displayName(m_backup);
    m_stamp = Fmt::stamp(m_backup.createdAt);
    m_size = DBBackupText::sizeMB(m_backup.size);
}

QString DBBackupRow::nameText() const
{
    makeTexts();
    return m_name;
}

QString DBBackupRow::accessibleName() const
{
    // Falls back to the id when there is no filename; simplified() turns line breaks and runs of
    // spaces into single spaces.
    return ShownText::spoken(m_backup.filename.value_or(m_backup.id)).simplified();
}

QStringList DBBackupRow::lineTexts() const
{
    QStringList out;
    makeTexts();
    if (m_lineKind == QLatin1String("details")) {
        // The bullets are entries of their own, which lets parts() drop them from the spoken
        // description.
        out << m_stamp << kBullet << m_size << kBullet << m_status;
        if (m_offsiteError)
            out << kBullet + QStringLiteral(" off-site copy failed");
        if (m_error)
            out << *m_error;
    } else if (!m_lineKind.isEmpty()) {
        out << m_phase << m_amount;
        if (m_detail)
            out << *m_detail;
    }
    return out;
}

QList<DBBackupRow::Button> DBBackupRow::buttons() const
{
    QList<Button> out;
    // Only a completed backup can be restored or downloaded. The order here is the order on
    // screen, from left to right, with Delete at the trailing edge.
    if (m_completed)
        out << Button::Restore << (m_downloading ? Button::Cancel : Button::Download);
    out << Button::Delete;
    return out;
}

QString DBBackupRow::buttonName(Button b)
{
    const QString text = buttonText(b);
    return text.isEmpty() ? buttonTip(b) : text;
}

void DBBackupRow::press(Button b) const
{
    // A button the row does not show now does nothing, even if a press for it still arrives.
    if (!hasButton(b))
        return;
    // A copy: the action may list the rows again, and this row with them.
    const std::function<void()> run = b == Button::Restore    ? m_actions.restore
                                       : b == Button::Download ? m_actions.download
                                       : b == Button::Cancel   ? m_actions.cancelDownload
                                                               : m_actions.remove;
    // An action may have been left unset, and calling an empty std::function throws.
    if (run)
        run();
}

QString DBBackupRow::shape() const
{
    // The error goes in whole because its wrapping changes the row's height; for the upload detail
    // and the off-site error only their presence counts. It also comes last in the chain: a "%1"
    // inside it would be replaced by any arg() after it.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(m_lineKind)
        .arg(m_auto)
        .arg(m_completed)
        .arg(m_downloading)
        .arg(m_detail.has_value())
        .arg(m_offsiteError.has_value())
        .arg(m_error.value_or(QString()));
}

DBBackupRow::Geometry DBBackupRow::geometry(int width) const
{
    // Works in two passes. The horizontal one comes first, from right to left with every top at 0,
    // because the text width decides how the error wraps, hence the height, and only then can
    // things be centred vertically.
    Geometry g;
    // The actions, from the trailing edge.
    int x = width - Pad;
    const QList<Button> all = buttons();
    QList<QPair<Button, QSize>> sizes;
    for (Button b : all)
        sizes.append({b, buttonSize(b)});
    int actionsHeight = 0;
    // Walks backwards and prepends, so the list ends up in reading order. In a row 600 px wide
    // Delete spans 568 to 588, and the next button ends at 562.
    for (qsizetype i = sizes.size() - 1; i >= 0; --i) {
        x -= sizes.at(i).second.width();
        g.buttons.prepend({sizes.at(i).first, QRect(QPoint(x, 0), sizes.at(i).second)});
        actionsHeight = std::max(actionsHeight, sizes.at(i).second.height());
        x -= Gap;
    }
    if (m_auto) {
        const QSize pill = pillSize();
        x -= pill.width();
        g.pill = QRect(QPoint(x, 0), pill);
        x -= Gap;
    }
    // Takes back the last gap and leaves a full padding instead. With Delete alone in 600 px, x is
    // 562 here and the text ends at 556, which leaves 498 px for it.
    g.textRight = x + Gap - Pad;

    // The text column.
    const int nameH = QFontMetrics(nameFont()).height();
    int lineH = 0;
    const QFontMetrics small(PGFont::system(10));
    if (m_lineKind == QLatin1String("details")) {
        lineH = QFontMetrics(PGFont::system(11)).height();
        if (m_error) {
            // The width is at least 1 so that a very narrow row still has something to wrap into;
            // 10000 is merely more height than two lines need.
            const QRect wrapped = ShownText::wrappedRect(small, QRect(0, 0, std::max(1, g.textRight - TextX), 10000),
                                                     Qt::TextWordWrap, *m_error, 2);
            // Caps the error at two lines and 2 px to spare, so a long message cannot stretch the
            // row.
            g.errorHeight = std::min(wrapped.height(), 2 * small.lineSpacing() + 2);
            lineH += 3 + g.errorHeight;
        }
    } else {
        // The head, 3 px, the 4 px bar, then 3 px and the detail if there is one. paint() repeats
        // these offsets, so they must change together.
        lineH = small.height() + 3 + 4 + (m_detail ? 3 + small.height() : 0);
    }
    const int textH = nameH + 3 + lineH;
    // The tallest of tile, text and buttons sets the height. A name of 15 px over a line of 14
    // makes 32, so the 34 px tile wins and the row is 58 px high.
    const int inner = std::max({Tile, textH, actionsHeight});
    g.height = Pad + inner + Pad;
    g.tile = QRect(Pad, Pad + (inner - Tile) / 2, Tile, Tile);
    const int textTop = Pad + (inner - textH) / 2;
    g.name = QRect(TextX, textTop, std::max(0, g.textRight - TextX), nameH);
    g.lineTop = textTop + nameH + 3;
    // The second pass: with the height known, the buttons and the pill move from 0 to the middle.
    for (auto& [b, r] : g.buttons)
        r.moveTop(Pad + (inner - r.height()) / 2);
    if (m_auto)
        g.pill.moveTop(Pad + (inner - g.pill.height()) / 2);
    return g;
}

int DBBackupRow::height(int width) const { return geometry(width).height; }

std::optional<quint32> DBBackupRow::heightKey() const
{
    // With an error the height depends on its text and on the width, so no key can stand for it.
    // Without one neither matters, and rows with equal keys are equally high.
    if (m_error)
        return std::nullopt;
    const quint32 kind = m_lineKind == QLatin1String("details") ? 0 : m_lineKind == QLatin1String("progress") ? 1 : 2;
    // The kind takes the two lowest bits and each flag one bit above them: an automatic, completed
    // backup showing details gives 4 + 8 = 12. The off-site error is left out because it adds no
    // height to its line.
    return kind | quint32(m_auto) << 2 | quint32(m_completed) << 3 | quint32(m_downloading) << 4
        | quint32(m_detail.has_value()) << 5;
}

QList<PaintedRows::Part> DBBackupRow::parts(int width) const
{
    const Geometry g = geometry(width);
    QList<PaintedRows::Part> out;
    PaintedRows::Part row;
    row.rect = QRect(0, 0, width, g.height);
    // The whole name: the painted one may be shortened to the same text for
    // several backups.
    row.name = accessibleName();
    QStringList about = lineTexts();
    about.removeAll(kBullet);
    if (m_auto)
        about.prepend(QStringLiteral("Auto"));
    row.description = about.join(QStringLiteral(", "));
    out << row;
    // The name as painted (it may be shortened), with the whole one as its tooltip.
    PaintedRows::Part name;
    name.rect = g.name;
    name.role = QAccessible::StaticText;
    makeTexts();
    name.name = m_name;
    name.tip = m_tip.isEmpty() ? QString() : plainTip(m_tip);
    out << name;
    if (m_offsiteError) {
        PaintedRows::Part warn;
        // Spans the whole details line, not just the warning's words, so the pieces before it need
        // not be measured here.
        warn.rect = QRect(TextX, g.lineTop, std::max(0, g.textRight - TextX), QFontMetrics(PGFont::system(11)).height());
        warn.role = QAccessible::StaticText;
        warn.name = QStringLiteral("off-site copy failed");
        warn.description = *m_offsiteError;
        warn.tip = plainTip(*m_offsiteError);
        out << warn;
    }
    // Same rectangles as paint() uses, in the order of buttons(), after the row, the name and any
    // warning.
    for (const auto& [b, r] : g.buttons) {
        PaintedRows::Part button;
        button.rect = r;
        button.role = QAccessible::Button;
        button.name = buttonName(b);
        button.tip = buttonTip(b);
        button.pressable = true;
        out << button;
    }
    return out;
}

void DBBackupRow::paint(QPainter& p, const QRect& rect, qreal dpr) const
{
    const Geometry g = geometry(rect.width());
    // The origin stays moved when this returns, so a caller that goes on painting must save and
    // restore the painter.
    p.translate(rect.topLeft());
    p.setRenderHint(QPainter::Antialiasing, true);

    // The status tile: the shield in the status colour on a 12 % tint of it.
    const QColor tone = DbBackupsTab::tone(m_backup.status);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::alpha(tone, 0.12));
    p.drawRoundedRect(QRectF(g.tile), 7, 7);
    p.setBrush(Qt::NoBrush);
    // 10 + 14 + 10 = 34 centres the icon in the tile.
    p.drawPixmap(QRect(g.tile.left() + 10, g.tile.top() + 10, 14, 14),
                 Icons::pixmap(QStringLiteral("shield.fill"), tone, 14, dpr));

    makeTexts();
    drawText(p, g.name, Qt::AlignLeft | Qt::AlignVCenter, nameFont(), Theme::text(), m_name);

    const int textW = std::max(0, g.textRight - TextX);
    if (m_lineKind == QLatin1String("details")) {
        const QFont f = PGFont::system(11);
        const QFontMetrics fm(f);
        int x = TextX;
        // Draws one piece and moves on by its width and 5 px: a stamp 100 px wide at 58 puts the
        // bullet at 163. The width is limited to the room left, so pieces past the text's end get
        // none.
        const auto piece = [&](const QString& s, const QColor& c) {
            const int w = std::min(ShownText::advance(fm, s), std::max(0, g.textRight - x));
            drawText(p, QRect(x, g.lineTop, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, f, c, s);
            x += w + 5;
        };
        piece(m_stamp, Theme::faint());
        piece(kBullet, Theme::faint());
        piece(m_size, Theme::faint());
        piece(kBullet, Theme::faint());
        piece(m_status, tone);
        if (m_offsiteError)
            piece(kBullet + QStringLiteral(" off-site copy failed"), Theme::warn());
        if (m_error) {
            p.setFont(PGFont::system(10));
            p.setPen(Theme::bad());
            const QRect box(TextX, g.lineTop + fm.height() + 3, textW, g.errorHeight);
            p.save();
            // This text is wrapped, not elided, so the clip holds it to the height geometry()
            // reserved. The restore() below lifts the clip before the pill and the buttons are
            // drawn.
            p.setClipRect(box);
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ShownText::lines(*m_error, 2));
            p.restore();
        }
    } else {
        const QFont f = PGFont::system(10);
        const QFontMetrics fm(f);
        const int w = std::min(ProgressWidth, textW);
        const QRect head(TextX, g.lineTop, w, fm.height());
        drawText(p, head, Qt::AlignLeft | Qt::AlignVCenter, f, Theme::info(), m_phase);
        drawText(p, head, Qt::AlignRight | Qt::AlignVCenter, f, Theme::faint(), m_amount);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A head at 30 with
        // height 12 has its bottom at 41, so the bar starts at 45 and the detail at 52.
        drawBar(p, QRectF(TextX, head.bottom() + 1 + 3, w, 4), m_fraction);
        if (m_detail)
            drawText(p, QRect(TextX, head.bottom() + 1 + 3 + 4 + 3, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, f,
                     Theme::faint(), *m_detail);
    }

    if (m_auto) {
        const QRectF r(g.pill);
        const QColor muted = Theme::muted();
        Theme::drawRounded(p, r, r.height() / 2, Theme::alpha(muted, 0.12), Theme::alpha(muted, 0.25));
        p.setFont(pillFont());
        p.setPen(muted);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("Auto"));
    }
    for (const auto& [b, r] : g.buttons) {
        // Delete has neither frame nor text: a 12 px icon in the middle of its 20 px square.
        if (b == Button::Delete) {
            p.drawPixmap(QRect(r.left() + (r.width() - 12) / 2, r.top() + (r.height() - 12) / 2, 12, 12),
                         Icons::pixmap(buttonIcon(b), Theme::bad(), 12, dpr));
            continue;
        }
        // A ghost button: the raised fill, the border, the icon and the text centred.
        Theme::drawRounded(p, QRectF(r), 6, Theme::raised(), Theme::border());
        const QString text = buttonText(b);
        const QFontMetrics fm(buttonFont());
        const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
        // The button's width without its side padding, so the content starts 10 px in; for Cancel,
        // 33 px wide with only the icon, (33 - 13) / 2 = 10.
        const int total = tw + 13 + (tw > 0 ? 5 : 0);
        int x = r.left() + (r.width() - total) / 2;
        p.drawPixmap(QRect(x, r.top() + (r.height() - 13) / 2, 13, 13), Icons::pixmap(buttonIcon(b), Theme::text(), 13, dpr));
        x += 13 + 5;
        if (tw > 0) {
            p.setFont(buttonFont());
            p.setPen(Theme::text());
            p.drawText(QRect(x, r.top(), tw, r.height()), Qt::AlignCenter, text);
        }
    }
}
