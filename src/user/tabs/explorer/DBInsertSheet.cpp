/*
 * Builds the sheet for one new row: a scrolling list of painted fields with a single real line
 * edit that moves to the current one. Typed text goes to the model at once, so the model's newRow
 * holds the values and the editor can be rebound to another column without losing any. bind
 * changes the editor's column, place sets its position, and paintRow draws the value wherever the
 * editor is not showing. Insert hands over to the model and waits for its finished signal before
 * the button works again.
 */
#include "user/tabs/explorer/DBInsertSheet.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PlainTip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The database tabs' single-line input: mono 12 px on #0D0D0D, 28 px high,
// radius 6, a hairline border.
void styleInput(QLineEdit* e)
{
    e->setFont(PGFont::mono(12));
    e->setFixedHeight(28);
    PGField::frame(e, QColor(0x0D, 0x0D, 0x0D), Theme::border(), 6, 8);
    Theme::setRole(e, QPalette::PlaceholderText, Theme::faint());
}

} // namespace

QString DBInsertSheet::placeholder(const DBColumn& c)
{
    // The default is tested first, so a nullable column with a default shows the default and not
    // NULL.
    if (c.defaultValue && !c.defaultValue->text.isEmpty())
        return QStringLiteral("default: ") + c.defaultValue->text;
    // Nullability that is not known counts as false here and gives no placeholder.
    if (c.nullable.value_or(false))
        return QStringLiteral("NULL");
    return {};
}

// ---- the columns ----------------------------------------------------------------

namespace {

constexpr int Gap = 12;    // between two columns
constexpr int LabelH = 14; // the name line
constexpr int LabelGap = 4;
constexpr int FieldH = 28;

} // namespace

// The columns are taken from the model once, so row numbers, m_index and m_editorRow stay in step
// for as long as the list lives.
DBInsertFields::DBInsertFields(DBStudioModel* model, QWidget* parent)
    : ScrollRows(parent), m_model(model), m_columns(model->insertColumns())
{
    setObjectName(QStringLiteral("insertFields"));
    ShownText::setAccessibleName(this, QStringLiteral("Columns"));
    setFrameShape(QFrame::NoFrame);
    setMaxVisibleHeight(PGSheet::maxContentHeight - 60);
    m_index.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).name, i);
    // The editor is a child of the viewport because place sets its geometry in viewport
    // coordinates.
    m_editor = new QLineEdit(viewport());
    styleInput(m_editor);
    m_editor->hide();
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString& t) {
        // bind fills the editor with setText, which also emits textChanged; m_binding keeps that
        // fill from being written back to the model as if it had been typed.
        if (m_binding || m_editorRow < 0)
            return;
        m_model->setNewValue(m_columns.at(m_editorRow).name, t);
    });
    connect(this, &ScrollRows::rowsMoved, this, &DBInsertFields::place);
    // Moving the current row by any route brings the editor along; the test skips a row that
    // already has it.
    connect(this, &ScrollRows::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_editorRow)
            bind(row);
    });
    reset();
    if (!m_columns.isEmpty())
        bind(0);
}

// Row 0 is 14 + 4 + 28 = 46 px high; later rows add the gap above them and are 58 px.
int DBInsertFields::rowHeight(int row) const { return (row > 0 ? Gap : 0) + LabelH + LabelGap + FieldH; }

QRect DBInsertFields::fieldRect(int row, int width) const
{
    // The rectangle is relative to the row's own top left: the field starts at 18 px in row 0 and
    // at 30 px in later rows. paintRow and place both shift it by the row's position, which keeps
    // the editor exactly over the painted field.
    return QRect(0, (row > 0 ? Gap : 0) + LabelH + LabelGap, width, FieldH);
}

QList<PaintedRows::Part> DBInsertFields::partsOf(int row, int width) const
{
    const DBColumn& c = m_columns.at(row);
    Part p;
    p.rect = fieldRect(row, width);
    p.name = ShownText::spoken(c.name);
    QString note = c.type.value_or(QString());
    // Only a known "not nullable" counts as required; an unset value does not compare equal to
    // false. paintRow uses the same test, so the spoken and painted notes agree.
    if (c.nullable == false)
        note += QStringLiteral(" · required");
    // What the row paints: the type note, then the value, or the field's
    // placeholder while it is empty.
    const QString value = m_model->newRow().value(c.name);
    QStringList told;
    for (const QString& t : {note, value.isEmpty() ? DBInsertSheet::placeholder(c) : value})
        if (!t.isEmpty())
            told << t;
    p.description = ShownText::spoken(told.join(QStringLiteral(", ")));
    p.role = QAccessible::EditableText;
    p.pressable = true;
    return {p};
}

void DBInsertFields::paintRow(QPainter& p, int row, const QRect& rect)
{
    const DBColumn& c = m_columns.at(row);
    const int top = rect.top() + (row > 0 ? Gap : 0);
    const qreal dpr = devicePixelRatioF();
    p.save();
    int x = rect.left();
    const QRect line(x, top, rect.width(), LabelH);
    if (c.primaryKey()) {
        p.drawPixmap(QPoint(x, line.center().y() - 4), Icons::pixmap(QStringLiteral("key.fill"), Theme::warn(), 9, dpr));
        x += 9 + 4;
    }
    const QFont nameFont = PGFont::system(11);
    const QFontMetrics nfm(nameFont);
    // The name is elided to the width left after the key mark; the note then gets only what
    // remains after the name, and is left out when nothing remains.
    const QString name = ShownText::elided(nfm, c.name, Qt::ElideRight, std::max(0, rect.right() - x));
    p.setFont(nameFont);
    p.setPen(Theme::muted());
    p.drawText(QRect(x, line.top(), std::max(0, rect.right() - x), LabelH), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nfm.horizontalAdvance(name) + 4;
    QString note = c.type.value_or(QString());
    if (c.nullable == false)
        note += QStringLiteral(" · required");
    if (!note.isEmpty() && x < rect.right()) {
        const QFont noteFont = PGFont::system(10);
        const QFontMetrics tfm(noteFont);
        p.setFont(noteFont);
        p.setPen(Theme::faint());
        p.drawText(QRect(x, line.top(), rect.right() - x, LabelH), Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(tfm, note, Qt::ElideRight, rect.right() - x));
    }
    // The field (the editor lies over the current one).
    const QRect field = fieldRect(row, rect.width()).translated(rect.left(), rect.top());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::border(), 1));
    p.setBrush(QColor(0x0D, 0x0D, 0x0D));
    // The half pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and
    // inside the field.
    p.drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The value is painted only where the editor is not showing, or the text would be drawn
    // beneath it too. A current row whose editor is hidden still paints its value.
    if (row != m_editorRow || !m_editor->isVisible()) {
        const QString value = m_model->newRow().value(c.name);
        const QFont mono = PGFont::mono(12);
        const QFontMetrics mfm(mono);
        const QRect text = field.adjusted(9, 0, -9, 0);
        p.setFont(mono);
        p.setPen(value.isEmpty() ? Theme::faint() : Theme::text());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   ShownText::elided(mfm, value.isEmpty() ? DBInsertSheet::placeholder(c) : value, Qt::ElideRight,
                                     text.width()));
    }
    p.restore();
}

void DBInsertFields::pressed(int row, int)
{
    setCurrentRow(row);
    // setCurrentRow may not signal when the row is already current, so bind is called directly;
    // for a row already bound it only places the editor again. Focus comes last, once the editor
    // has been placed.
    bind(row);
    m_editor->setFocus();
}

// The same editor is returned for every row. A pointer kept from an earlier call edits another
// column once the editor has moved.
QLineEdit* DBInsertFields::editorAt(int row)
{
    if (row < 0 || row >= m_columns.size())
        return nullptr;
    if (currentRow() != row)
        setCurrentRow(row);
    bind(row);
    return m_editor;
}

void DBInsertFields::bind(int row)
{
    // The text is not set again for the same row, which leaves the caret and selection as they
    // are.
    if (row == m_editorRow) {
        place();
        return;
    }
    const int before = m_editorRow;
    // The row changes before the text is set, and the old row is repainted afterwards, when
    // paintRow no longer takes it for the editor's row and draws its value.
    m_editorRow = row;
    const DBColumn& c = m_columns.at(row);
    m_binding = true;
    m_editor->setText(m_model->newRow().value(c.name));
    m_binding = false;
    ShownText::setPlaceholder(m_editor, DBInsertSheet::placeholder(c));
    ShownText::setAccessibleName(m_editor, c.name);
    if (before >= 0 && before < rows())
        updateRow(before);
    place();
}

void DBInsertFields::place()
{
    if (m_editorRow < 0 || m_editorRow >= rows()) {
        m_editor->hide();
        return;
    }
    const QRect row = rowRect(m_editorRow);
    const QRect field = fieldRect(m_editorRow, viewport()->width()).translated(row.topLeft());
    // A field that is partly visible still counts as in view and keeps the editor.
    const bool inView = field.bottom() >= 0 && field.top() < viewport()->height();
    if (inView) {
        m_editor->setGeometry(field);
        m_editor->show();
    } else {
        // Out of view: hidden (the keyboard stays on the list).
        if (m_editor->hasFocus())
            setFocus();
        m_editor->hide();
    }
    // Whether paintRow draws the value depends on the editor being visible, so the row is
    // repainted after each change.
    updateRow(m_editorRow);
}

bool DBInsertFields::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Down || key == Qt::Key_Tab)
            step = 1;
        else if (key == Qt::Key_Up || key == Qt::Key_Backtab)
            step = -1;
        const int to = m_editorRow + step;
        // At either end the step would leave the list, so the key passes on to its usual handling;
        // Tab on the last column is not held here.
        if (step != 0 && to >= 0 && to < rows()) {
            // When the target row is out of view, binding hides the editor and may give the focus
            // to the list. Scrolling to the row and then focusing the editor brings the keyboard
            // back.
            editorAt(to);
            scrollToRow(to);
            m_editor->setFocus();
            return true;
        }
    }
    return ScrollRows::eventFilter(watched, event);
}

// ---- the sheet ------------------------------------------------------------------

DBInsertSheet::DBInsertSheet(DBStudioModel* model, Session* session, QWidget* parent)
    : PGSheet(QStringLiteral("Insert row · ") + model->insertTable(), std::nullopt, Width, parent), m_model(model),
      m_session(session)
{
    m_title = QStringLiteral("Insert row · ") + model->insertTable();
    m_fields = new DBInsertFields(model, this);
    addContent(m_fields);

    // Escape and the window's close take the Cancel path: nothing is inserted.
    m_cancel = new GhostButton(QStringLiteral("Cancel"), this);
    m_insert = new PrimaryButton(QStringLiteral("Insert"), this);
    addFooter(m_cancel);
    addFooter(m_insert);
    setCancelButton(m_cancel);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_model->setInserting(false); });
    connect(m_insert, &QAbstractButton::clicked, this, &DBInsertSheet::insert);
}

// Looking up a field moves the editor and the current row, although the method is const. An
// unknown column gives row -1 and so null.
QLineEdit* DBInsertSheet::field(const QString& column) const
{
    return m_fields->editorAt(m_fields->rowOf(column));
}

QString DBInsertSheet::titleText() const
{
    return m_title;
}

void DBInsertSheet::insert()
{
    // The disabled button stops a second click, but insert can also be called directly; m_busy
    // covers both.
    if (m_busy)
        return;
    m_busy = true;
    m_insert->setEnabled(false);
    m_insert->setText(QStringLiteral("Inserting…"));
    QPointer<DBInsertSheet> self(this);
    // The handler must disconnect itself, yet its connection is known only after connect returns.
    // The shared holder lets the lambda read the value assigned later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_model, &DBStudioModel::finished, this, [self, connection](const QString& key) {
        // The model reports other work through the same signal, so other keys are passed over and
        // the connection stays until the insert ends.
        if (key != QLatin1String("insert") || !self)
            return;
        QObject::disconnect(*connection);
        self->m_busy = false;
        self->m_insert->setEnabled(true);
        self->m_insert->setText(QStringLiteral("Insert"));
    });
    // The call comes after the connect, so an end reported during addRow itself is still caught
    // and the button is restored.
    m_model->addRow(m_session->api());
}
