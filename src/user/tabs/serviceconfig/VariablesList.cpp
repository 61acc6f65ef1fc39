/*
 * Draws the rows of a variables model and turns presses on them into callbacks. One function,
 * layOutRow(), works out where a row's pieces go; painting, the list of parts, press handling and
 * the overlaid widgets read their places from it, so what is drawn and what is pressed agree. The
 * tab hands in its state through setLook(), and that state together with the variable's own flags
 * decides what a row shows. The selectable key and value labels and the editor are real widgets
 * laid over the painted rows, so they are placed again when rows move or the look changes.
 */
#include "user/tabs/serviceconfig/VariablesList.h"

#include "core/Timers.h"
#include "kit/Clipboard.h"
#include "core/serviceconfig/VariablesRows.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/feedback/Tag.h"
#include "user/tabs/serviceconfig/SFFieldFrame.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Pad = 12;   // left and right of a row
constexpr int Gap = 8;    // between the parts of a row
constexpr int KeyW = 170; // the key's column
// The mask has a fixed length, so it does not give away how long the hidden value is.
const QString Bullets = QStringLiteral("••••••••••••");
const QString Secret = QStringLiteral("secret");

QFont monoFont() { return PGFont::mono(11.5); }
QFont equalsFont() { return PGFont::system(11.5); }

// What every row measures, measured once.
struct Metrics {
    QFontMetrics mono{monoFont()};
    int lineH = mono.height();
    int equalsW = QFontMetrics(equalsFont()).horizontalAdvance(QLatin1Char('=')) + 1;
    QSize pill = Tag::sizeFor(Secret, Tag::capsule());
};
const Metrics& metrics()
{
    // Built on the first call rather than at load time, because font metrics need the running
    // application object.
    static const Metrics m;
    return m;
}

// A substring match that ignores case: "DB_PASSWORD" and "passwordHint" both match, "DB_PASS" does
// not.
bool passwordLike(const QString& key) { return key.contains(QLatin1String("password"), Qt::CaseInsensitive); }

QString buttonName(const QString& key, bool revealed, bool copied)
{
    if (key == QLatin1String("reveal"))
        return revealed ? QStringLiteral("Hide") : QStringLiteral("Reveal");
    if (key == QLatin1String("copy"))
        return copied ? QStringLiteral("Copied") : QStringLiteral("Copy");
    if (key == QLatin1String("edit"))
        return QStringLiteral("Edit value");
    // The fallback covers "delete", the one remaining key that layOutRow() hands out.
    return QStringLiteral("Delete");
}

// One of the row's selectable texts: drawn as the row paints it, selectable
// with the mouse, hidden until a row carries it.
ElideLabel* selectableText(Qt::TextElideMode mode, const QColor& ink, const QString& name, QWidget* parent)
{
    auto* label = new ElideLabel(mode, parent);
    label->setObjectName(name);
    label->setBaseFont(monoFont());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Theme::setTextColor(label, ink);
    label->hide();
    return label;
}

} // namespace

VariablesList::VariablesList(VariablesRows* rows, QWidget* parent) : ScrollRows(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("variableList"));
    ShownText::setAccessibleName(this, QStringLiteral("Environment variables"));
    m_keyText = selectableText(Qt::ElideMiddle, Theme::text(), QStringLiteral("var-key-text"), viewport());
    m_valueText = selectableText(Qt::ElideRight, Theme::muted(), QStringLiteral("var-value-text"), viewport());
    follow(rows);
    // The editor and the two labels sit at viewport coordinates and do not scroll by themselves,
    // so a move of the rows has to place them again.
    connect(this, &ScrollRows::rowsMoved, this, [this] {
        placeEditor();
        placeTexts();
    });
    reset();
}

int VariablesList::fixedRowHeight()
{
    // The tallest control a row holds (an icon button, or the edit field
    // with its buttons), 6 px above and below.
    static const int h = std::max({PGIcon::side, SFFieldFrame::height,
                                   PaintedRows::buttonSize(PGButton::Kind::Ghost, QString(), QStringLiteral("Save")).height()})
        + 12;
    return h;
}

int VariablesList::rowCount() const { return m_rows->rowCount(); }

// A hairline under every row but the last.
int VariablesList::rowHeight(int row) const { return fixedRowHeight() + (row + 1 < m_rows->rowCount() ? 1 : 0); }

void VariablesList::setLook(const Look& look)
{
    // The tab passes its look on each refresh; an unchanged one costs nothing here.
    if (look == m_look)
        return;
    m_look = look;
    // The tab also puts action words such as "save" in busy, so the spinner runs only when a row
    // has that key.
    setSpinning(look.busy && m_rows->rowOfKey(*look.busy) >= 0);
    viewport()->update();
    // Button names depend on the look ("Reveal" becomes "Hide"), as does the value read aloud, so
    // the parts change with it.
    partsChanged();
    placeEditor();
    placeTexts();
}

int VariablesList::textRow() const { return m_textsOver; }

// m_textKey is what the list remembers; m_textsOver is worked out from it here. Keeping the key
// rather than the index lets the labels find their variable again after a reload has moved it.
void VariablesList::placeTexts()
{
    const int before = m_textsOver;
    int row = -1;
    if (!m_textKey.isEmpty()) {
        // Usually the row it was on; after a reload, wherever its key went.
        row = m_textsOver >= 0 && m_textsOver < m_rows->rowCount() && m_rows->at(m_textsOver).key == m_textKey
            ? m_textsOver
            : m_rows->rowOfKey(m_textKey);
    }
    const QRect r = rowRect(row);
    if (row < 0 || !r.intersects(viewport()->rect())) {
        m_keyText->hide();
        m_valueText->hide();
        // m_textKey is kept, so the labels come back on the same variable once its row is in view
        // again.
        m_textsOver = -1;
        m_valueOver = false;
    } else {
        const SFEnvVar& v = m_rows->at(row);
        const Layout l = layOutRow(row, viewport()->width());
        m_keyText->setFullText(v.key);
        m_keyText->setGeometry(l.key.translated(r.topLeft()));
        m_keyText->show();
        // The edited row's value is under its editor.
        m_valueOver = m_look.editing != v.key;
        if (m_valueOver) {
            m_valueText->setFullText(shownValue(row));
            m_valueText->setGeometry(l.value.translated(r.topLeft()));
            m_valueText->show();
        } else {
            m_valueText->hide();
        }
        // paintRow() skips the texts of this row, so the index must change together with the
        // labels.
        m_textsOver = row;
    }
    // The row they left paints its texts again; the row they cover does not.
    if (before != m_textsOver)
        updateRow(before);
    // Done even when the row is unchanged, because starting or ending an edit flips m_valueOver
    // and with it what the row must paint.
    updateRow(m_textsOver);
}

void VariablesList::mouseMoveEvent(QMouseEvent* event)
{
    ScrollRows::mouseMoveEvent(event);
    // The texts move to the row under the pointer (a selection in the row
    // they leave ends with it).
    const int row = rowAt(event->position().toPoint().y());
    // With no row under the pointer the labels stay on the last one.
    if (row < 0 || row == m_textsOver)
        return;
    m_textKey = m_rows->at(row).key;
    placeTexts();
}

void VariablesList::setEditor(QWidget* editor)
{
    if (m_editor && m_editor != editor) {
        // Hidden at once but deleted later: Cancel inside the editor leads here through
        // cancelEdit() and refresh(), and deleting right away would destroy the button while its
        // own handler still runs.
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = editor;
    if (editor)
        editor->setParent(viewport());
    placeEditor();
}

// Uses m_look.editing, so the look has to be set before the editor for the new row to be found.
void VariablesList::placeEditor()
{
    if (!m_editor)
        return;
    const int row = m_look.editing ? m_rows->rowOfKey(*m_look.editing) : -1;
    const QRect r = rowRect(row);
    if (row < 0 || !r.intersects(viewport()->rect())) {
        m_editor->hide();
        return;
    }
    const Layout l = layOutRow(row, viewport()->width());
    const int h = m_editor->sizeHint().height();
    const int x = l.value.left();
    // Centred in the row without its hairline: in a 40 px row an editor 28 px high starts 6 px
    // down. The width is held at 0 or more for a very narrow viewport.
    m_editor->setGeometry(x, r.top() + (fixedRowHeight() - h) / 2, std::max(0, r.width() - Pad - x), h);
    m_editor->show();
}

void VariablesList::markCopied(const QString& key)
{
    m_copied = key;
    // Each copy takes a new number and its timer acts only if that number is still the latest.
    // Copy A (1), then B (2): A's timer finds 2 and leaves B's checkmark for B's own timer to
    // clear.
    const int mark = ++m_copyMarks;
    viewport()->update();
    partsChanged();
    Timers::current()->after(PGCopyButton::doneMs, this, [this, mark] {
        if (mark != m_copyMarks)
            return;
        m_copied.reset();
        viewport()->update();
        partsChanged();
    });
}

// A secret stays masked even if its key is in the revealed set. A password-like key is masked
// until revealed, and other values show as they are; a missing value shows as empty text.
QString VariablesList::shownValue(int row) const
{
    const SFEnvVar& v = m_rows->at(row);
    const bool secret = v.isSecret.value_or(false);
    const bool shown = !secret && (!passwordLike(v.key) || m_look.revealed.contains(v.key));
    return shown ? v.value.value_or(QString()) : Bullets;
}

QStringList VariablesList::buttons(int row) const { return layOutRow(row, viewport()->width()).buttons; }

// Rectangles are relative to the row's top left corner, so callers move them by rowRect() or
// translate the painter. The buttons and buttonRects lists run in parallel and must keep the same
// length and order.
VariablesList::Layout VariablesList::layOutRow(int row, int width) const
{
    Layout l;
    const SFEnvVar& v = m_rows->at(row);
    const bool secret = v.isSecret.value_or(false);
    const int h = fixedRowHeight();
    const int mid = h / 2;
    const int lineH = metrics().lineH;
    l.key = QRect(Pad, mid - lineH / 2, KeyW, lineH);
    const int eqW = metrics().equalsW;
    // QRect::right() is the last pixel inside, hence the + 1. The key covers 12 to 181, so "="
    // starts at 181 + 1 + 8 = 190.
    l.equals = QRect(l.key.right() + 1 + Gap, l.key.top(), eqW, lineH);
    const int valueX = l.equals.right() + 1 + Gap;
    // An edited row gets no buttons, pill or spinner, and its value runs to the right padding.
    // With the button list empty, pressButton() and buttonRect() find nothing there.
    if (m_look.editing == v.key) {
        l.value = QRect(valueX, l.key.top(), std::max(0, width - Pad - valueX), lineH);
        return l;
    }
    // The controls at the right edge, right to left.
    int right = width - Pad;
    QList<std::pair<QString, int>> controls; // key, side; laid out from the right
    controls << std::pair{QStringLiteral("delete"), PGIcon::side} << std::pair{QStringLiteral("edit"), PGIcon::side};
    if (!secret)
        controls << std::pair{QStringLiteral("copy"), PGCopyButton::side};
    if (!secret && passwordLike(v.key))
        controls << std::pair{QStringLiteral("reveal"), PGIcon::side};
    QList<QRect> rects;
    for (const auto& [key, side] : controls) {
        // Prepending turns the right-to-left walk into left-to-right lists: reveal, copy, edit,
        // delete. If a side were 24 in a row 600 wide, delete would cover 564 to 587 and the next
        // control would end before 556.
        rects.prepend(QRect(right - side, mid - side / 2, side, side));
        l.buttons.prepend(key);
        right -= side + Gap;
    }
    l.buttonRects = rects;
    if (m_look.busy == v.key) {
        l.spinner = QRect(right - 14, mid - 7, 14, 14);
        right -= 14 + Gap;
    }
    right -= 4 + Gap; // the flexible space (at least 4 px) before the controls
    if (secret) {
        const QSize pill = metrics().pill;
        l.pill = QRect(QPoint(right - pill.width(), mid - pill.height() / 2), pill);
        right -= pill.width() + Gap;
    }
    // The value takes what is left between "=" and the controls; in a narrow row that is 0 rather
    // than a negative width.
    l.value = QRect(valueX, l.key.top(), std::max(0, right - valueX), lineH);
    return l;
}

// Buttons must stay last and in layOutRow()'s order, because pressed() and pressButton() count
// back from the end of this list.
QList<ScrollRows::Part> VariablesList::partsOf(int row, int width) const
{
    const Layout l = layOutRow(row, width);
    const SFEnvVar& v = m_rows->at(row);
    const bool secret = v.isSecret.value_or(false);
    const QString value = shownValue(row);
    QList<Part> out;
    Part whole;
    whole.rect = QRect(0, 0, width, fixedRowHeight());
    whole.name = v.key;
    // The description uses the shown value, so a masked value is not read aloud either.
    whole.description = secret ? Secret : value;
    out << whole;
    const auto text = [&](const QRect& r, const QString& name) {
        Part p;
        p.rect = r;
        p.role = QAccessible::StaticText;
        p.name = name;
        out << p;
    };
    text(l.key, v.key);
    if (m_look.editing == v.key)
        return out; // the editor lies over the rest
    text(l.value, value);
    if (secret)
        text(l.pill, Secret);
    for (int i = 0; i < l.buttons.size(); ++i) {
        const QString& key = l.buttons.at(i);
        Part p;
        p.rect = l.buttonRects.at(i);
        p.role = QAccessible::Button;
        p.name = buttonName(key, m_look.revealed.contains(v.key), m_copied == v.key);
        p.tip = p.name;
        p.pressable = true;
        out << p;
    }
    return out;
}

void VariablesList::pressed(int row, int part)
{
    const Layout l = layOutRow(row, viewport()->width());
    const QList<Part> all = partsOf(row, viewport()->width());
    // Turns a part index into a button index. A secret row has six parts (whole, key, value, pill,
    // edit, delete) and two buttons, so first is 4 and part 4 is "edit". Parts before first are
    // not buttons and are ignored.
    const int first = int(all.size() - l.buttons.size());
    const int i = part - first;
    if (i < 0 || i >= l.buttons.size() || !m_press)
        return;
    // The variable is read now: a press always reaches the one the row shows.
    m_press(m_rows->at(row), l.buttons.at(i));
}

void VariablesList::pressButton(int row, const QString& key)
{
    if (row < 0 || row >= rows())
        return;
    const Layout l = layOutRow(row, viewport()->width());
    const int i = int(l.buttons.indexOf(key));
    if (i < 0)
        return;
    const int parts = int(partsOf(row, viewport()->width()).size());
    // The reverse of the sum in pressed(): on a plain row with six parts and three buttons, "edit"
    // is button 1 and so part 6 - 3 + 1 = 4.
    press(row, parts - int(l.buttons.size()) + i);
}

QRect VariablesList::buttonRect(int row, const QString& key) const
{
    if (row < 0 || row >= rows())
        return {};
    const Layout l = layOutRow(row, viewport()->width());
    const int i = int(l.buttons.indexOf(key));
    return i < 0 ? QRect() : l.buttonRects.at(i).translated(rowRect(row).topLeft());
}

void VariablesList::paintRow(QPainter& p, int row, const QRect& rect)
{
    const SFEnvVar& v = m_rows->at(row);
    const Layout l = layOutRow(row, rect.width());
    // After this the row-relative rectangles of the layout can be drawn as they are.
    p.translate(rect.topLeft());
    if (row + 1 < m_rows->rowCount())
        p.fillRect(QRect(0, fixedRowHeight(), rect.width(), 1), Theme::alpha(Theme::border(), 0.7));

    const QFontMetrics& mono = metrics().mono;
    // The row carrying the selectable texts shows them instead.
    const bool texts = row == m_textsOver;
    p.setFont(monoFont());
    p.setPen(Theme::text());
    if (!texts)
        p.drawText(l.key, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(mono, v.key, Qt::ElideMiddle, l.key.width()));
    p.setFont(equalsFont());
    p.setPen(Theme::faint());
    p.drawText(l.equals, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("="));
    // The editor lies over the rest of this row; the "=" before it is still painted.
    if (m_look.editing == v.key)
        return;

    p.setFont(monoFont());
    p.setPen(Theme::muted());
    if (!(texts && m_valueOver))
        p.drawText(l.value, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(mono, shownValue(row), Qt::ElideRight, l.value.width()));
    // layOutRow() leaves the pill and spinner rectangles empty when the row has none, so emptiness
    // is the test.
    if (!l.pill.isEmpty())
        Tag::paint(p, QRectF(l.pill), Secret, Theme::muted(), Tag::capsule());
    if (!l.spinner.isEmpty())
        paintSpinner(p, l.spinner, Theme::muted());
    const bool revealed = m_look.revealed.contains(v.key);
    for (int i = 0; i < l.buttons.size(); ++i) {
        const QString& key = l.buttons.at(i);
        const QRect r = l.buttonRects.at(i);
        if (key == QLatin1String("reveal"))
            paintIconButton(p, r, revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"), Theme::muted(),
                            PGFont::symbolPx(11));
        else if (key == QLatin1String("copy"))
            paintIconButton(p, r, m_copied == v.key ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                            m_copied == v.key ? Theme::ok() : Theme::muted(), PGFont::symbolPx(10.5));
        else if (key == QLatin1String("edit"))
            paintIconButton(p, r, QStringLiteral("pencil"), Theme::muted(), PGFont::symbolPx(11));
        else
            paintIconButton(p, r, QStringLiteral("trash"), Theme::faint(), PGFont::symbolPx(11));
    }
}

void VariablesList::keyPressEvent(QKeyEvent* event)
{
    // The shortcut ends here even without a current row and is not passed on to the base class.
    if (event->matches(QKeySequence::Copy)) {
        if (currentRow() >= 0 && currentRow() < rows())
            Clipboard::setText(m_rows->at(currentRow()).key);
        return;
    }
    ScrollRows::keyPressEvent(event);
}
