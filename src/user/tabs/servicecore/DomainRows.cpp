/*
 * Lays out, paints and answers presses for a scrolling list of domains, in one of two kinds fixed
 * at construction: port domains, whose subdomain can be edited in place, and custom domains with
 * their verification, SSL and error state. The setters store the rows together with a look (busy
 * ids, edit state, default domain) and then reset the list. From there lay() turns a row into
 * rectangles, texts and buttons, and painting, accessibility parts and presses all work from that
 * result. rowHeight() computes the height separately with the same sums, so the two must change
 * together. The edit field is a real widget placed over its row, not painted.
 */
#include "user/tabs/servicecore/DomainRows.h"

#include "core/servicecore/SCDomainsModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeTone.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/servicecore/SC.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>

namespace {

// Pixel sizes shared by rowHeight(), lay() and placeField(); changing one moves the painted texts,
// the button areas and the edit field together.
constexpr int kRowSide = 10;
constexpr int kRowText = 26; // where a row's texts start, after the globe
constexpr int kRowIcon = 24; // an icon button
constexpr int kRowPad = 8;
constexpr int kRowLine = 18;
constexpr int kRowSmall = 15;
constexpr int kRowFieldWidth = 130;
// Limits both the error text passed on and its measured height, so one long error cannot stretch
// its row without bound.
constexpr int kRowErrorLines = 6;

// Measuring and painting both take their fonts from these helpers; if they used different fonts,
// texts would be cut or leave gaps.
QFont rowDomainFont() { return PGFont::mono(11.5); }
QFont rowSmallFont() { return PGFont::system(10.5); }
QFont rowMonoSmall() { return PGFont::mono(10); }

// A row without a port still gets the word and a dash, so the line keeps its shape.
QString rowPortText(std::optional<qint64> port)
{
    return QStringLiteral("Port ") + (port ? QString::number(*port) : QStringLiteral("—"));
}

// The width of a painted plain button or compact label: its symbol, a gap,
// its text.
int rowLabelWidth(const QString& text)
{
    // 11 for the symbol, 4 for the gap and 2 spare; a text 40 px wide gives 57. paintRow() starts
    // a button's text at 15, which is the same 11 + 4.
    return 11 + 4 + ShownText::advance(QFontMetrics(rowSmallFont()), text) + 2;
}

} // namespace

// The edit field is a child widget, not part of the painted rows, so it has to be placed again
// whenever the rows move.
DomainRows::DomainRows(Kind kind, QWidget* parent) : ScrollRows(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Port ? QStringLiteral("portDomainRows") : QStringLiteral("customDomainRows"));
    ShownText::setAccessibleName(this, kind == Kind::Port ? QStringLiteral("Public domains") : QStringLiteral("Custom domains"));
    connect(this, &ScrollRows::rowsMoved, this, [this] { placeField(); });
}

// Rows and look are stored before reset(), because the row count, heights and layout are computed
// from them. The field comes last, since its place depends on the new row positions.
void DomainRows::setPorts(const QList<SCPortDomain>& rows, const Look& look)
{
    m_ports = rows;
    m_look = look;
    setSpinning(look.savingEdit);
    reset();
    placeField();
}

void DomainRows::setCustom(const QList<SCCustomDomain>& rows, const Look& look)
{
    m_custom = rows;
    m_look = look;
    // One busy domain is enough to turn spinning on; the busy set holds domain ids, which lay()
    // looks up row by row.
    setSpinning(!look.busy.isEmpty());
    reset();
}

// The field becomes a child of the viewport, so the row rectangles can be used as its coordinates
// directly. Passing null leaves nothing to place.
void DomainRows::setEditField(QLineEdit* field)
{
    m_field = field;
    if (field) {
        field->setParent(viewport());
        field->setFixedWidth(kRowFieldWidth);
    }
    placeField();
}

// Finds the row being edited by its id, not by a stored index, so the field follows its domain
// when the list is replaced or reordered.
void DomainRows::placeField()
{
    if (!m_field)
        return;
    int row = -1;
    if (m_kind == Kind::Port && m_look.editId)
        for (int i = 0; i < m_ports.size(); ++i)
            if (m_ports.at(i).id == *m_look.editId) {
                row = i;
                break;
            }
    // Still -1 for custom domains, when nothing is being edited, or when the edited id is no
    // longer in the list; the field is hidden then.
    if (row < 0) {
        m_field->hide();
        return;
    }
    const QRect r = rowRect(row);
    // One pixel taller than the title line on both sides: it starts 7 px below the row's top and
    // is 20 px high, around the 18 px line that starts at 8.
    m_field->setGeometry(kRowText, r.top() + kRowPad - 1, kRowFieldWidth, kRowLine + 2);
    m_field->show();
}

int DomainRows::rowCount() const { return int(m_kind == Kind::Port ? m_ports.size() : m_custom.size()); }

// Height of a word-wrapped error, cached by its text for one width at a time; a new width empties
// the cache.
int DomainRows::errorHeight(const QString& text, int width) const
{
    // The errors of thousands of rows are often one text: each is measured
    // once per width.
    if (width != m_errorWidth) {
        m_errorWidth = width;
        m_errorHeights.clear();
    }
    auto it = m_errorHeights.constFind(text);
    if (it == m_errorHeights.cend()) {
        const QFontMetrics fm(rowSmallFont());
        const QRect b = fm.boundingRect(QRect(0, 0, std::max(40, width), 10000), Qt::TextWordWrap,
                                        ShownText::lines(text, kRowErrorLines));
        // Wrapping can yield more lines than the text itself has, so the height is capped too: a
        // text that wraps to nine lines gets the height of six.
        it = m_errorHeights.insert(text, std::min(b.height(), kRowErrorLines * fm.lineSpacing()));
    }
    return it.value();
}

// A port row is 8 + 18 + 2 + 15 + 8 + 1 = 52 px, or 67 with a name line. A custom row is 57 px,
// plus 4 and the error's height if it shows one. The final 1 is the separator line.
int DomainRows::rowHeight(int row) const
{
    // Asked for every row when the rows change: only what the height
    // depends on.
    if (m_kind == Kind::Port) {
        const SCPortDomain& d = m_ports.at(row);
        const bool named = d.name && !d.name->isEmpty();
        return kRowPad + kRowLine + (named ? kRowSmall : 0) + 2 + kRowSmall + kRowPad + 1;
    }
    const SCCustomDomain& d = m_custom.at(row);
    int h = kRowPad + kRowLine + 4 + kRowLine;
    // lay() repeats this condition and this width; if they differ, the error text is drawn over
    // the next row or leaves an empty band. A viewport 400 px wide leaves 306 px for the text.
    if (d.status == QStringLiteral("error") && d.lastError && !d.lastError->isEmpty())
        h += 4 + errorHeight(*d.lastError, viewport()->width() - kRowText - 2 * kRowIcon - 2 * kRowSide);
    return h + kRowPad + 1;
}

// Coordinates are relative to the row's top left corner. Icon buttons are placed first, from the
// right edge inwards, and the texts share what remains. A rectangle left null tells paintRow() to
// skip that item.
DomainRows::Laid DomainRows::lay(int row, int width) const
{
    Laid l;
    l.height = rowHeight(row);
    const int mid = kRowPad + kRowLine / 2;
    l.globe = QRect(kRowSide, mid - 5, 10, 10);
    int right = width - kRowSide;
    // Takes the next free slot at the right and moves the limit left. At a width of 400 the first
    // button spans 366 to 390 and the next one starts at 340. Centring leaves out the separator
    // pixel.
    const auto iconButton = [&](const QString& key, const QString& symbol, const QString& name, const QColor& tone,
                                bool enabled = true) {
        Button b{key, symbol, QString(), name, tone, enabled};
        b.rect = QRect(right - kRowIcon, (l.height - 1) / 2 - kRowIcon / 2, kRowIcon, kRowIcon);
        right = b.rect.left() - 2;
        return b;
    };
    if (m_kind == Kind::Port) {
        const SCPortDomain& d = m_ports.at(row);
        const bool editing = m_look.editId == d.id;
        QList<Button> side;
        // Placed from right to left but prepended, so the list reads left to right: edit, copy,
        // open. Without an https address there is no open button and copy takes the rightmost
        // slot. While editing, the whole width goes to the field.
        if (!editing) {
            if (SC::httpsURL(d.domain))
                side.prepend(iconButton(QStringLiteral("open"), QStringLiteral("arrow.up.right.square"), QStringLiteral("Open"),
                                        Theme::text()));
            side.prepend(iconButton(QStringLiteral("copy"), QStringLiteral("doc.on.doc"), QStringLiteral("Copy"), Theme::text()));
            side.prepend(iconButton(QStringLiteral("edit"), QStringLiteral("pencil"), QStringLiteral("Edit subdomain"),
                                    Theme::text()));
        }
        l.title = ShownText::held(d.domain);
        const bool isDefault = m_look.defaultDomain && *m_look.defaultDomain == d.domain;
        // The title rectangle stays null here, because the edit field covers that place; just the
        // fixed rest of the domain is painted after it.
        if (editing) {
            const QString suffix = QStringLiteral(".") + ShownText::held(SCDomainsModel::splitDomain(d.domain).second);
            // The 60 px keep room for save and cancel. At a width of 400 the suffix gets at most
            // 174 px, so it ends at 333, save starts at 338 and cancel at 362, inside the limit of
            // 390.
            const int sw = std::min(ShownText::advance(QFontMetrics(rowMonoSmall()), suffix), std::max(20, right - kRowText - kRowFieldWidth - 60));
            l.suffix = QRect(kRowText + kRowFieldWidth + 4, kRowPad, sw, kRowLine);
            Button save{QStringLiteral("save"), QStringLiteral("checkmark"), QString(), QStringLiteral("Save subdomain"),
                        Theme::ok(), !m_look.savingEdit, m_look.savingEdit};
            save.rect = QRect(l.suffix.right() + 5, kRowPad - 2, 22, 22);
            Button cancel{QStringLiteral("cancel"), QStringLiteral("xmark"), QString(), QStringLiteral("Cancel editing"),
                          Theme::muted()};
            cancel.rect = save.rect.translated(24, 0);
            l.buttons << save << cancel;
        } else {
            const int tagW = isDefault ? QFontMetrics(PGFont::system(9.5, QFont::Medium)).horizontalAdvance(QStringLiteral("Default")) + 12 : 0;
            // The tag's width is taken off first, so a long domain is elided instead of pushing
            // the tag under the buttons. With a width of 400, three buttons and no tag, 312 - 26 -
            // 6 = 280 px remain.
            const int titleW = std::max(20, right - kRowText - (isDefault ? tagW + 6 : 0) - 6);
            l.titleRect = QRect(kRowText, kRowPad, std::min(titleW, ShownText::advance(QFontMetrics(rowDomainFont()), l.title) + 2), kRowLine);
            if (isDefault)
                l.tag = QRect(l.titleRect.right() + 6, kRowPad + 2, tagW, kRowLine - 4);
        }
        int y = kRowPad + kRowLine;
        if (d.name && !d.name->isEmpty()) {
            l.nameLine = QRect(kRowText, y, std::max(20, right - kRowText), kRowSmall);
            y += kRowSmall;
        }
        l.details = QRect(kRowText, y + 2, std::max(20, right - kRowText), kRowSmall);
        // The words after the port are constants, repeated as separate labels in paintRow(); a
        // change here needs the same change there.
        l.status = rowPortText(d.port) + QStringLiteral(" · HTTPS · Active · Valid");
        l.description = (isDefault ? QStringLiteral("Default · ") : QString()) + l.status
                        + (d.name && !d.name->isEmpty() ? QStringLiteral(" · ") + ShownText::held(*d.name) : QString());
        l.buttons += side;
        return l;
    }

    const SCCustomDomain& d = m_custom.at(row);
    // A busy domain has its remove, verify, CF and SSL buttons disabled, while open stays usable.
    const bool busy = m_look.busy.contains(d.id);
    QList<Button> side;
    side.prepend(iconButton(QStringLiteral("remove"), QStringLiteral("trash"), QStringLiteral("Remove"), Theme::bad(), !busy));
    if (SC::httpsURL(d.domain))
        side.prepend(iconButton(QStringLiteral("open"), QStringLiteral("arrow.up.right.square"), QStringLiteral("Open"),
                                Theme::text()));
    l.title = ShownText::held(d.domain);
    l.status = SCDomainsModel::statusWord(d);
    const int statusW = rowLabelWidth(l.status);
    const int titleW = std::max(20, right - kRowText - statusW - 12);
    l.titleRect = QRect(kRowText, kRowPad, std::min(titleW, ShownText::advance(QFontMetrics(rowDomainFont()), l.title) + 2), kRowLine);
    l.tag = QRect(l.titleRect.right() + 8, kRowPad, statusW, kRowLine);
    int x = kRowText;
    const int y2 = kRowPad + kRowLine + 4;
    QStringList said{l.status};
    // Adds a button to the second line and moves x past it. These come before the icon buttons in
    // the list, which sets their part numbers.
    const auto textButton = [&](const QString& key, const QString& symbol, const QString& text, const QColor& tone,
                                bool enabled, bool isBusy) {
        Button b{key, symbol, text, text, tone, enabled, isBusy};
        b.rect = QRect(x, y2, rowLabelWidth(text), kRowLine);
        x = b.rect.right() + 10;
        l.buttons << b;
    };
    // The verified label is plain text that paintRow() draws, so here its width is merely skipped
    // to make the SSL button start after it.
    if (SCDomainsModel::isVerified(d)) {
        QString v = QStringLiteral("Verified");
        if (d.verifiedAt)
            v += QStringLiteral(" ") + SC::agoShort(d.verifiedAt);
        said << v;
        x += rowLabelWidth(v) + 10;
    } else {
        textButton(QStringLiteral("verify"), QStringLiteral("arrow.clockwise"), QStringLiteral("Verify"), Theme::warn(), !busy, busy);
        if (m_look.cloudflare)
            textButton(QStringLiteral("cf"), QStringLiteral("cloud"), QStringLiteral("CF"), SC::orange(), !busy, false);
    }
    // A missing SSL flag counts as not issued. This is tested before verification, so an
    // unverified domain with SSL shows both the verify button and the issued label. The SSL button
    // needs a verified domain without SSL.
    if (d.sslEnabled.value_or(false)) {
        QString s = QStringLiteral("Issued");
        if (const auto n = SC::daysUntil(d.sslExpiresAt))
            s += QStringLiteral(" ") + QString::number(*n) + QStringLiteral("d");
        said << s;
    } else if (SCDomainsModel::isVerified(d)) {
        textButton(QStringLiteral("ssl"), QStringLiteral("checkmark.shield"), QStringLiteral("Issue SSL"), SC::sky(), !busy, busy);
    } else {
        said << QStringLiteral("SSL —");
    }
    said << rowPortText(m_look.portOf ? m_look.portOf(d) : std::nullopt);
    l.details = QRect(kRowText, y2, std::max(20, right - kRowText), kRowLine);
    if (d.status == QStringLiteral("error") && d.lastError && !d.lastError->isEmpty()) {
        const int w = width - kRowText - 2 * kRowIcon - 2 * kRowSide;
        // The height is asked for with the viewport's width, as in rowHeight(), and not with the
        // width passed in: another width would empty the cache and could disagree with the row's
        // height.
        l.error = QRect(kRowText, y2 + kRowLine + 4, std::max(40, w), errorHeight(*d.lastError, viewport()->width() - kRowText - 2 * kRowIcon - 2 * kRowSide));
        said << ShownText::lines(*d.lastError, kRowErrorLines);
    }
    l.description = said.join(QStringLiteral(" · "));
    l.buttons += side;
    return l;
}

// Part 0 is the row itself and part k is button k - 1; partOf() and pressed() count on this order.
QList<DomainRows::Part> DomainRows::partsOf(int row, int width) const
{
    const Laid l = lay(row, width);
    QList<Part> out;
    out << Part{QRect(0, 0, width, l.height), l.title, l.description, {}, QAccessible::ListItem, false};
    for (const Button& b : l.buttons) {
        Part part{b.rect, b.name, {}, b.text.isEmpty() ? b.name : QString(), QAccessible::Button, true};
        part.enabled = b.enabled;
        out << part;
    }
    return out;
}

// Gives -1 for a row out of range or a button the row does not have at present, such as "open" on
// a domain without an https address; pressKey() then does nothing.
int DomainRows::partOf(int index, const QString& key) const
{
    if (index < 0 || index >= rowCount())
        return -1;
    const Laid l = lay(index, viewport()->width());
    for (int k = 0; k < l.buttons.size(); ++k)
        if (l.buttons.at(k).key == key)
            return k + 1;
    return -1;
}

void DomainRows::pressKey(int index, const QString& key)
{
    const int part = partOf(index, key);
    if (part >= 0)
        press(index, part);
}

// The row is laid out again, so the part is matched to the buttons of the current state. Part 0,
// disabled buttons and an unset callback are ignored.
void DomainRows::pressed(int row, int part)
{
    const Laid l = lay(row, viewport()->width());
    if (part >= 1 && part <= l.buttons.size() && l.buttons.at(part - 1).enabled && m_press)
        m_press(row, l.buttons.at(part - 1).key);
}

void DomainRows::paintRow(QPainter& p, int row, const QRect& rect)
{
    const Laid l = lay(row, rect.width());
    const qreal dpr = devicePixelRatioF();
    p.save();
    // From here on the painter uses the row's own coordinates, the ones lay() works in; the
    // restore at the end undoes this and the pens, fonts and hints set on the way.
    p.translate(rect.topLeft());
    p.drawPixmap(l.globe, Icons::pixmap(QStringLiteral("globe"), Theme::faint(), 10, dpr));
    if (!l.titleRect.isNull()) {
        p.setFont(rowDomainFont());
        p.setPen(Theme::text());
        p.drawText(l.titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(QFontMetrics(rowDomainFont()), l.title, Qt::ElideMiddle, l.titleRect.width()));
    }
    // Draws a symbol with its text and returns where the text ends, so callers can chain labels.
    // The rectangle's width is just an upper limit, hence the generous 200 and 400 passed below.
    const auto compact = [&](const QRect& r, const QString& symbol, const QString& text, const QColor& tone) {
        p.drawPixmap(QRect(r.left(), r.center().y() - 5, 10, 10), Icons::pixmap(symbol, tone, 10, dpr));
        p.setFont(rowSmallFont());
        p.setPen(tone);
        p.drawText(QRect(r.left() + 14, r.top(), r.width() - 14, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        return r.left() + 14 + ShownText::advance(QFontMetrics(rowSmallFont()), text);
    };
    if (m_kind == Kind::Port) {
        const SCPortDomain& d = m_ports.at(row);
        if (!l.suffix.isNull()) {
            p.setFont(rowMonoSmall());
            p.setPen(Theme::faint());
            const QString suffix = QStringLiteral(".") + ShownText::held(SCDomainsModel::splitDomain(d.domain).second);
            p.drawText(l.suffix, Qt::AlignLeft | Qt::AlignVCenter,
                       ShownText::elided(QFontMetrics(rowMonoSmall()), suffix, Qt::ElideMiddle, l.suffix.width()));
        }
        if (!l.tag.isNull()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Theme::border());
            p.setBrush(Qt::NoBrush);
            // The half pixel inset centres the one pixel border on whole pixels, which keeps it
            // sharp with antialiasing on.
            p.drawRoundedRect(QRectF(l.tag).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            p.setFont(PGFont::system(9.5, QFont::Medium));
            p.setPen(Theme::muted());
            p.drawText(l.tag, Qt::AlignCenter, QStringLiteral("Default"));
        }
        // This line is laid out just for a name that is set and not empty, so the dereference
        // below has a value.
        if (!l.nameLine.isNull()) {
            p.setFont(PGFont::system(10));
            p.setPen(Theme::faint());
            p.drawText(l.nameLine, Qt::AlignLeft | Qt::AlignVCenter,
                       ShownText::elided(QFontMetrics(PGFont::system(10)), *d.name, Qt::ElideRight, l.nameLine.width()));
        }
        p.setFont(rowMonoSmall());
        p.setPen(Theme::muted());
        const QString port = rowPortText(d.port);
        p.drawText(l.details, Qt::AlignLeft | Qt::AlignVCenter, port);
        int x = l.details.left() + QFontMetrics(rowMonoSmall()).horizontalAdvance(port) + 10;
        x = compact(QRect(x, l.details.top(), 200, l.details.height()), QStringLiteral("lock"), QStringLiteral("HTTPS"), Theme::muted()) + 10;
        x = compact(QRect(x, l.details.top(), 200, l.details.height()), QStringLiteral("circle.fill"), QStringLiteral("Active"), Theme::ok()) + 10;
        compact(QRect(x, l.details.top(), 200, l.details.height()), QStringLiteral("checkmark.circle"), QStringLiteral("Valid"), Theme::ok());
    } else {
        const SCCustomDomain& d = m_custom.at(row);
        compact(l.tag, QStringLiteral("circle.fill"), l.status, Theme::color(SCDomainsModel::statusTone(d)));
        // The texts of the second line between its buttons.
        int x = l.details.left();
        // Moves past the text buttons of this line. Icon buttons at the right have no text and are
        // left out, or the labels would start beyond them.
        for (const Button& b : l.buttons)
            if (!b.text.isEmpty() && b.rect.top() == l.details.top())
                x = std::max(x, b.rect.right() + 10);
        // The label sits at the line's start, with the SSL button after it if there is one. For a
        // text 40 px wide the label ends at 80 and x becomes 90; the button was laid out from 93,
        // so x then moves behind it.
        if (SCDomainsModel::isVerified(d)) {
            QString v = QStringLiteral("Verified");
            if (d.verifiedAt)
                v += QStringLiteral(" ") + SC::agoShort(d.verifiedAt);
            x = compact(QRect(l.details.left(), l.details.top(), 400, l.details.height()), QStringLiteral("checkmark.circle"), v, Theme::ok()) + 10;
            for (const Button& b : l.buttons)
                if (!b.text.isEmpty())
                    x = std::max(x, b.rect.right() + 10);
        }
        // Follows the same cases as lay(). A verified domain without SSL draws no label here,
        // because its button already fills that place.
        if (d.sslEnabled.value_or(false)) {
            QString s = QStringLiteral("Issued");
            if (const auto n = SC::daysUntil(d.sslExpiresAt))
                s += QStringLiteral(" ") + QString::number(*n) + QStringLiteral("d");
            x = compact(QRect(x, l.details.top(), 400, l.details.height()), QStringLiteral("lock"), s, Theme::ok()) + 10;
        } else if (!SCDomainsModel::isVerified(d)) {
            p.setFont(rowSmallFont());
            p.setPen(Theme::faint());
            p.drawText(QRect(x, l.details.top(), 200, l.details.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SSL —"));
            x += QFontMetrics(rowSmallFont()).horizontalAdvance(QStringLiteral("SSL —")) + 10;
        }
        p.setFont(rowMonoSmall());
        p.setPen(Theme::muted());
        p.drawText(QRect(x, l.details.top(), 200, l.details.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   rowPortText(m_look.portOf ? m_look.portOf(d) : std::nullopt));
        if (!l.error.isNull()) {
            p.setFont(rowSmallFont());
            p.setPen(Theme::bad());
            p.drawText(l.error, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ShownText::lines(*d.lastError, kRowErrorLines));
        }
    }
    for (const Button& b : l.buttons) {
        if (b.text.isEmpty()) {
            // The spinner is inset by 6 px, so a 22 px save button shows one of 10 px in place of
            // its symbol.
            if (b.busy)
                paintSpinner(p, b.rect.adjusted(6, 6, -6, -6), b.tone);
            else
                paintIconButton(p, b.rect, b.symbol, b.tone, 11, b.enabled);
            continue;
        }
        // Text buttons fade their own colour when disabled; icon buttons pass the state on to
        // paintIconButton() instead.
        QColor tone = b.tone;
        if (!b.enabled)
            tone.setAlphaF(0.45f);
        const QRect icon(b.rect.left(), b.rect.center().y() - 5, 11, 11);
        if (b.busy)
            paintSpinner(p, icon, tone);
        else
            p.drawPixmap(icon, Icons::pixmap(b.symbol, tone, 11, dpr));
        p.setFont(rowSmallFont());
        p.setPen(tone);
        p.drawText(QRect(b.rect.left() + 15, b.rect.top(), b.rect.width() - 15, b.rect.height()), Qt::AlignLeft | Qt::AlignVCenter, b.text);
    }
    // Fills the last pixel of the row, the one rowHeight() adds at the end.
    p.fillRect(QRect(0, l.height - 1, rect.width(), 1), Theme::alpha(Theme::border(), 0.7));
    p.restore();
}
