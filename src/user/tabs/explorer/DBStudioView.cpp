/*
 * Builds one view of the explorer and keeps it in step with the model it is given. Input goes one
 * way: the mode switch, the search field and the list call the model's setMode, setFilter and
 * open; the model's signals come back to showMode and showTables, which redraw from its state. Two
 * views over one model thus follow each other without a link between them. Rows sit in a
 * DBTablesModel and are painted by a delegate that asks the studio model which table is open.
 */
#include "user/tabs/explorer/DBStudioView.h"

#include "core/Session.h"
#include "core/database/DBStudioModel.h"
#include "kit/HeldItems.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/GhostButton.h"
#include "kit/controls/Label.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/Divider.h"
#include "kit/controls/PGField.h"
#include "kit/frames/RoundedFrame.h"
#include "user/tabs/database/DBSegmented.h"
#include "user/tabs/explorer/DBGridArea.h"
#include "user/tabs/explorer/DBQueryEditor.h"
#include "user/tabs/explorer/DBTablesModel.h"

#include <QKeyEvent>
#include <QHBoxLayout>
#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QShortcut>
#include <QStackedLayout>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int CountRole = DBTablesModel::CountRole;
constexpr int NameRole = DBTablesModel::NameRole;

// One table row: symbol, name (cut in the middle), column count; the open
// table on the raised colour in the text colour.
class TableDelegate : public QStyledItemDelegate {
public:
    // The model is borrowed and read at paint time, so a change of the open table needs a repaint
    // of the list but no change to its rows.
    TableDelegate(DBStudioModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        const QString name = index.data(Qt::DisplayRole).toString();
        const bool selected = m_model->selected() == name;
        // The open table's fill wins over the hover and focus fill, so pointing at the open row
        // does not dim it.
        if (selected)
            p->fillRect(option.rect, Theme::raised());
        else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(option.rect, Theme::alpha(Theme::raised(), 0.5));
        const QColor tone = selected ? Theme::text() : Theme::muted();
        const QRect r = option.rect.adjusted(10, 0, -10, 0);
        const int s = 11;
        const QString symbol = m_model->isMongo() ? QStringLiteral("doc.text") : QStringLiteral("tablecells");
        p->setOpacity(0.6);
        // Centres the symbol by whole pixels: in a row 24 high starting at 0 the centre is 11, so
        // the 11 pixel symbol starts at 11 - 5 + 1 = 7, with 7 pixels above it and 6 below.
        p->drawPixmap(r.left(), r.center().y() - s / 2 + 1, Icons::pixmap(symbol, tone, s, p->device()->devicePixelRatioF()));
        // Back to full opacity before the texts, which would otherwise be drawn at 60 % like the
        // symbol.
        p->setOpacity(1.0);
        const QString count = index.data(CountRole).toString();
        const QFont countFont = PGFont::system(9);
        // The count is measured first because it keeps its full width at the right edge; the name
        // gets what is left.
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        p->setFont(countFont);
        p->setPen(Theme::faint());
        p->drawText(QRect(r.right() - countWidth, r.top(), countWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                    count);
        const QFont nameFont = PGFont::system(11);
        const int left = r.left() + s + 6;
        // In a row 160 wide the inset rect runs from 10 to 149, so the name starts at 10 + 11 + 6
        // = 27; a count 12 wide leaves it 149 - 12 - 2 - 27 = 108 pixels. A row too narrow for
        // both gives 0, not a negative width.
        const int width = std::max(0, r.right() - countWidth - 2 - left);
        p->setFont(nameFont);
        p->setPen(tone);
        p->drawText(QRect(left, r.top(), width, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    ShownText::elided(QFontMetrics(nameFont), name, Qt::ElideMiddle, width));
        p->restore();
    }

    // The same for each row, which is what setUniformItemSizes on the list requires; the view can
    // then lay out a long list from one hint.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {160, 24}; }

private:
    DBStudioModel* m_model;
};

// A frame in the surface colour with a hairline border, radius 8.
class Framed : public RoundedFrame {
public:
    explicit Framed(QWidget* parent = nullptr) : RoundedFrame(8, Theme::surface(), Theme::border(), parent) {}
};

} // namespace

// The view keeps plain pointers to the model and the session, so both must outlive it. The
// fullscreen flag changes the button's caption and icon, the sidebar's width and whether the
// shortcut exists, and is handed on to the query editor.
DBStudioView::DBStudioView(DBStudioModel* model, Session* session, bool fullscreen, QWidget* parent)
    : QWidget(parent), m_model(model), m_session(session), m_fullscreen(fullscreen)
{
    const bool mongo = model->isMongo();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_mode = new DBSegmented(
        {{int(DBStudioModel::Mode::Table), mongo ? QStringLiteral("Collections") : QStringLiteral("Table editor")},
         {int(DBStudioModel::Mode::Sql), mongo ? QStringLiteral("Query") : QStringLiteral("SQL editor")}},
        int(model->mode()),
        [this](const QVariant& v) {
            // The segments carry the modes as ints; any value other than Sql selects Table. The
            // switch changes the model, and the page follows through modeChanged.
            m_model->setMode(v.toInt() == int(DBStudioModel::Mode::Sql) ? DBStudioModel::Mode::Sql
                                                                        : DBStudioModel::Mode::Table);
        },
        this);
    head->addWidget(m_mode);
    head->addStretch(1);
    m_full = new GhostButton(fullscreen ? QStringLiteral("Exit") : QStringLiteral("Fullscreen"), this);
    m_full->setIcon(Icons::get(fullscreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                          : QStringLiteral("arrow.up.left.and.arrow.down.right"),
                               Theme::text()));
    m_full->setToolTip(plainTip(fullscreen ? QStringLiteral("Exit fullscreen (Esc)") : QStringLiteral("Fullscreen")));
    head->addWidget(m_full);
    col->addLayout(head);

    // Page order matters: the browser is added first (index 0) and the query editor second (index
    // 1), and showMode picks them by these numbers.
    m_stack = new QStackedLayout;
    col->addLayout(m_stack, 1);

    // The table browser.
    auto* browser = new Framed(this);
    auto* brow = new QHBoxLayout(browser);
    // One pixel on each side keeps the children from painting over the frame's hairline border.
    brow->setContentsMargins(1, 1, 1, 1);
    brow->setSpacing(0);
    auto* side = new QWidget(browser);
    side->setFixedWidth(fullscreen ? 230 : 160);
    side->setAutoFillBackground(true);
    Theme::setBackground(side, Theme::grey(Theme::Grey::g15)); // the canvas at 40 % over the surface
    auto* scol = new QVBoxLayout(side);
    scol->setContentsMargins(0, 0, 0, 0);
    scol->setSpacing(0);
    m_search = new QLineEdit(side);
    ShownText::setPlaceholder(m_search, mongo ? QStringLiteral("Search collections") : QStringLiteral("Search tables"));
    ShownText::setAccessibleName(m_search, m_search->placeholderText());
    m_search->setFont(PGFont::system(11));
    m_search->setFixedHeight(26);
    QAction* searchMark = m_search->addAction(Icons::get(QStringLiteral("magnifyingglass"), Theme::faint()),
                                              QLineEdit::LeadingPosition);
    searchMark->setText(QStringLiteral("Search")); // its button is read by this name
    PGField::frame(m_search, QColor(0x0D, 0x0D, 0x0D), Theme::border(), 5, 4);
    Theme::setRole(m_search, QPalette::PlaceholderText, Theme::faint());
    auto* searchBox = new QVBoxLayout;
    searchBox->setContentsMargins(6, 6, 6, 6);
    searchBox->addWidget(m_search);
    scol->addLayout(searchBox);
    scol->addWidget(new Divider(Theme::border(), side));
    m_list = new QListView(side);
    // Owned by the list, so the rows live as long as the widget that shows them.
    m_tables = new DBTablesModel(m_list);
    HeldItems::show(m_list, m_tables);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new TableDelegate(model, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    // The highlighted row comes from the model's open table, not from a selection in the view. The
    // current index still moves with the arrow keys, and eventFilter uses it for Return.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ShownText::setAccessibleName(m_list, mongo ? QStringLiteral("Collections") : QStringLiteral("Tables"));
    m_list->setContentsMargins(0, 4, 0, 4);
    Theme::setRole(m_list, QPalette::Base, Qt::transparent);
    // Together with the transparent base colour this lets the sidebar's own background show behind
    // the rows.
    m_list->viewport()->setAutoFillBackground(false);
    scol->addWidget(m_list, 1);
    m_note = Label::plain({}, PGFont::system(11), Theme::faint(), side);
    m_note->setContentsMargins(10, 10, 10, 10);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note has the same stretch as the list and takes its place: showTables shows one of the
    // two and hides the other.
    scol->addWidget(m_note, 1);
    brow->addWidget(side);
    brow->addWidget(new Divider(Theme::border(), browser, Qt::Vertical));
    m_grid = new DBGridArea(model, session, browser);
    brow->addWidget(m_grid, 1);
    m_stack->addWidget(browser);

    m_query = new DBQueryEditor(model, session, fullscreen, this);
    m_stack->addWidget(m_query);

    // The handler is looked up at the click, since the owner sets toggleFullscreen after the
    // constructor has run; while it is empty a click does nothing.
    connect(m_full, &QAbstractButton::clicked, this, [this] {
        if (toggleFullscreen)
            toggleFullscreen();
    });
    if (!fullscreen) {
        auto* sc = new QShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F), this);
        // Works while the focus is in this view or a child of it. It clicks the button, so key and
        // mouse take the same path.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, m_full, &QAbstractButton::click);
    }
    // textEdited reports the user's typing but not setText, so writing the model's filter into the
    // field below does not come back here as a new filter.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& t) { m_model->setFilter(t); });
    // Clicks open a table, and so do Return and Enter on the current one.
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { openTable(index.data(NameRole).toString()); });
    connect(model, &DBStudioModel::modeChanged, this, &DBStudioView::showMode);
    connect(model, &DBStudioModel::tablesChanged, this, &DBStudioView::showTables);
    connect(model, &DBStudioModel::filterChanged, this, [this] {
        // Skipped when the text already matches, as it does in the field being typed in: setText
        // would move the cursor to the end. The other view over the model differs and takes the
        // text over.
        if (m_search->text() != m_model->filter())
            m_search->setText(m_model->filter());
        showTables();
    });
    // A repaint is enough here, because the delegate reads the open table from the model while
    // painting.
    connect(model, &DBStudioModel::statusChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    // No signal may come for what the model already holds, so filter, mode and tables are drawn
    // once by hand. A view opened later on the same model starts out like the first.
    m_search->setText(model->filter());
    showMode();
    showTables();
}

bool DBStudioView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad's Enter count, and just when a row is current.
        // The handled press is consumed; other keys go on to the list, which needs them for moving
        // about.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
            openTable(m_list->currentIndex().data(NameRole).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void DBStudioView::openTable(const QString& name)
{
    m_model->open(m_session->api(), name);
}

QString DBStudioView::listNote() const
{
    // Visibility is asked relative to this view, so the answer holds even before the view itself
    // is on screen. In query mode the browser page is hidden and the result is empty.
    return m_note->isVisibleTo(this) ? m_note->text() : QString();
}

QStringList DBStudioView::listedTables() const
{
    QStringList out;
    // A table "users" with 5 columns gives "users 5"; one whose column count is not known gives
    // "users 0", the same figure the row paints.
    for (const DBTable& t : m_tables->tables())
        out.append(t.name + QLatin1Char(' ') + QString::number(t.columnCount.value_or(0)));
    return out;
}

void DBStudioView::showMode()
{
    // Runs for changes from either view, so the switch is set too and not just the page.
    m_mode->setValue(int(m_model->mode()));
    m_stack->setCurrentIndex(m_model->mode() == DBStudioModel::Mode::Sql ? 1 : 0);
}

void DBStudioView::showTables()
{
    const QList<DBTable> tables = m_model->filteredTables();
    // The current table stays current (and in view) over a reload.
    const QString current = m_list->currentIndex().data(NameRole).toString();
    // Read before setTables, whose model reset drops the current index and can move the scroll
    // position.
    const int scrolled = m_list->verticalScrollBar()->value();
    m_tables->setTables(tables);
    // Looked up by name, since a reload or a filter can move the table to another row. The result
    // is -1 when nothing was current or the table is no longer listed, and then no row is made
    // current.
    const int row = current.isEmpty() ? -1 : m_tables->rowOf(current);
    if (row >= 0)
        m_list->setCurrentIndex(m_list->model()->index(row, 0));
    // Comes after setCurrentIndex, which may scroll the list by itself. With fewer rows than
    // before the scroll bar limits the value to its range.
    m_list->verticalScrollBar()->setValue(scrolled);
    // True while nothing is loaded, when the database has no tables and when the filter matches
    // none. The last two share one text; tablesLoaded sets the first apart.
    const bool empty = tables.isEmpty();
    m_list->setVisible(!empty);
    m_note->setVisible(empty);
    if (!m_model->tablesLoaded())
        m_note->setText(QStringLiteral("Loading…"));
    else
        m_note->setText(m_model->isMongo() ? QStringLiteral("No collections") : QStringLiteral("No tables"));
}
