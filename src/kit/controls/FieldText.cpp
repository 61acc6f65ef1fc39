#include "kit/controls/FieldText.h"

#include "kit/Clipboard.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/ElideLabel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace {

// The start and the end of `whole` in at most `most` characters around "…",
// never half a surrogate pair at the cut; `whole` itself when it fits.
QString sliceOf(const QString& whole, int most)
{
    most = std::max(1, most);
    if (whole.size() <= std::min<qsizetype>(most, ShownText::HeldMost))
        return whole;
    if (most >= ShownText::HeldMost)
        return ShownText::held(whole);
    qsizetype head = (most - 1) / 2;
    qsizetype tail = most - 1 - head;
    if (head > 0 && whole.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && whole.at(whole.size() - tail).isLowSurrogate())
        --tail;
    return whole.left(head) + QChar(0x2026) + whole.right(tail);
}

// What one edit put in place of part of `before` to make `after`: the
// characters between their common start and their common end.
QString typedOver(const QString& before, const QString& after)
{
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < most && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

// Whether a key press changes a line edit's text (typing, deleting,
// pasting), so that a field waiting for a replacing edit takes it as one.
bool editsText(const QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Delete) || key->matches(QKeySequence::DeleteEndOfWord) ||
        key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::DeleteEndOfLine) ||
        key->matches(QKeySequence::DeleteCompleteLine) || key->matches(QKeySequence::Backspace))
        return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// What FieldText keeps beside one field: the whole text it was filled with,
// what the field showed of it, and while the text is too long for the field,
// the line that says so. It is a child of the field and watches it.
class FieldState : public QObject {
public:
    explicit FieldState(QLineEdit* field) : QObject(field), m_field(field)
    {
        setObjectName(QStringLiteral("_bremloFieldText"));
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            // The owner put another text in: the field is an ordinary one again.
            if (longNow && text != shown)
                leave();
        });
    }

    QLineEdit* m_field;
    QString whole;
    QString shown;
    bool filled = false;
    bool left = false;      // the field's text changed away from a too-long text
    bool longNow = false;   // the field shows a too-long text and its line
    bool replacing = false; // a key press started the replacing edit
    FieldText::TooLong how = FieldText::TooLong::ReadOnly;
    QString elsewhere;
    QPointer<ElideLabel> note;
    bool wasReadOnly = false;
    QMargins marginsBefore;
    QString descriptionBefore;

    QString noteText() const
    {
        QString out = QStringLiteral("Too long to edit here");
        if (!elsewhere.isEmpty())
            out += QStringLiteral(" \u00B7 ") + elsewhere;
        else if (how == FieldText::TooLong::Replace && !wasReadOnly)
            out += QStringLiteral(" \u00B7 typing replaces it");
        return out;
    }

    void enter()
    {
        if (!longNow) {
            wasReadOnly = m_field->isReadOnly();
            marginsBefore = m_field->textMargins();
            descriptionBefore = m_field->accessibleDescription();
        }
        longNow = true;
        m_field->setReadOnly(wasReadOnly || how == FieldText::TooLong::ReadOnly);
        if (!note) {
            note = new ElideLabel(Qt::ElideRight, m_field);
            note->setObjectName(QStringLiteral("_bremloFieldTooLong"));
            note->setBaseFont(PGFont::system(11));
            Theme::setTextColor(note, Theme::faint());
        }
        note->setFullText(noteText());
        ShownText::setAccessibleDescription(
            m_field, noteText() + QStringLiteral(" (%1 characters)").arg(whole.size()));
        place();
        note->show();
    }

    void restore()
    {
        if (!longNow)
            return;
        longNow = false;
        replacing = false;
        m_field->setReadOnly(wasReadOnly);
        m_field->setTextMargins(marginsBefore);
        ShownText::setAccessibleDescription(m_field, descriptionBefore);
        if (note)
            note->hide();
    }

    void leave()
    {
        restore();
        left = true;
    }

    // The line sits inside the field at its trailing end, in at most two
    // thirds of its width (elided past that: its tooltip and the field's
    // accessible description say it whole); the field's text keeps clear of
    // it.
    void place()
    {
        if (!note || !longNow)
            return;
        const QRect r = m_field->contentsRect();
        const int width = std::min(note->sizeHint().width(), std::max(40, r.width() * 2 / 3));
        const int height = note->sizeHint().height();
        note->setGeometry(r.right() - 6 - width + 1, r.top() + (r.height() - height) / 2, width, height);
        QMargins margins = marginsBefore;
        margins.setRight(marginsBefore.right() + width + 10);
        m_field->setTextMargins(margins);
    }

    void edited(const QString& text)
    {
        if (!longNow || text == shown)
            return;
        // A replacing key press selected the whole slice first, so the field
        // holds what was typed; any other edit (a menu's paste, a drop) left
        // part of the slice around it, and only what it put in counts.
        const bool keyed = replacing;
        const bool replace = how == FieldText::TooLong::Replace;
        const QString typed = replace && !keyed ? typedOver(shown, text) : text;
        const int caret = replace && !keyed ? int(typed.size()) : m_field->cursorPosition();
        leave();
        // Set again so that undo cannot bring the slice back.
        m_field->setText(typed);
        m_field->setCursorPosition(caret);
    }

    void copyWhole() const { Clipboard::setText(whole); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_field)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            place();
            break;
        case QEvent::KeyPress: {
            if (!longNow)
                break;
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy)) {
                copyWhole();
                return true;
            }
            if (m_field->isReadOnly())
                break;
            if (key->matches(QKeySequence::Cut)) {
                copyWhole();
                replacing = true;
                m_field->selectAll();
                m_field->del();
                return true;
            }
            if (editsText(key)) {
                replacing = true;
                m_field->selectAll();
            }
            break;
        }
        case QEvent::InputMethod: {
            if (longNow && !m_field->isReadOnly() &&
                !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
                replacing = true;
                m_field->selectAll();
            }
            break;
        }
        case QEvent::ContextMenu: {
            if (!longNow)
                break;
            // The standard menu, whose Copy (and Cut) take the whole text.
            auto* menu = m_field->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            if (auto* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"))) {
                copy->disconnect();
                copy->setEnabled(true);
                connect(copy, &QAction::triggered, this, [this] { copyWhole(); });
            }
            if (auto* cut = menu->findChild<QAction*>(QStringLiteral("edit-cut"))) {
                cut->disconnect();
                cut->setEnabled(!m_field->isReadOnly());
                connect(cut, &QAction::triggered, this, [this] {
                    if (!longNow || m_field->isReadOnly())
                        return;
                    copyWhole();
                    replacing = true;
                    m_field->selectAll();
                    m_field->del();
                });
            }
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        default:
            break;
        }
        return false;
    }
};

FieldState* stateOf(const QLineEdit* field)
{
    return field->findChild<FieldState*>(QStringLiteral("_bremloFieldText"), Qt::FindDirectChildrenOnly);
}

FieldState* ensureState(QLineEdit* field)
{
    if (FieldState* st = stateOf(field))
        return st;
    return new FieldState(field);
}

} // namespace

void FieldText::setTooLong(QLineEdit* field, TooLong how, const QString& elsewhere)
{
    FieldState* st = ensureState(field);
    st->how = how;
    st->elsewhere = elsewhere;
}

void FieldText::fill(QLineEdit* field, const QString& whole)
{
    FieldState* st = ensureState(field);
    const int most = field->maxLength();
    // Kept before the text changes: what textChanged runs reads value().
    st->whole = whole;
    st->filled = true;
    st->left = false;
    st->replacing = false;
    if (whole.size() <= most) {
        st->shown = whole;
        st->restore();
        field->setText(whole);
        return;
    }
    st->shown = sliceOf(whole, std::min<int>(most, int(ShownText::HeldMost)));
    st->enter();
    field->setText(st->shown);
    field->setCursorPosition(0);
}

void FieldText::show(QLineEdit* field, const QString& whole)
{
    if (value(field) != whole)
        fill(field, whole);
}

QString FieldText::value(const QLineEdit* field)
{
    const QString text = field->text();
    const FieldState* st = stateOf(field);
    if (!st || !st->filled || st->left)
        return text;
    if (text == st->shown)
        return st->whole;
    // An edit of a too-long text whose own handling has not run yet (a
    // handler connected before it asks): what the edit put in.
    if (st->longNow && st->how == TooLong::Replace && !st->replacing)
        return typedOver(st->shown, text);
    return text;
}

bool FieldText::edited(const QLineEdit* field)
{
    const FieldState* st = stateOf(field);
    if (!st || !st->filled)
        return !field->text().isEmpty();
    return st->left || field->text() != st->shown;
}

QString FieldText::filledText(const QLineEdit* field)
{
    const FieldState* st = stateOf(field);
    return st && st->filled ? st->whole : QString();
}

bool FieldText::tooLong(const QLineEdit* field)
{
    const FieldState* st = stateOf(field);
    return st && st->longNow;
}

QString FieldText::tooLongNote(const QLineEdit* field)
{
    const FieldState* st = stateOf(field);
    return st && st->longNow ? st->noteText() : QString();
}
